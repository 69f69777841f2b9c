// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://ids.local/app/tunebarn';
afterEach(() => vi.unstubAllGlobals());

const requestedIds = (url: string) => new URL(url).searchParams.get('ids')?.split(',') ?? [];

describe('listTracksByIds', () => {
  it('answers nothing without a request for no ids', async () => {
    const { calls } = installFakeFetch(() => json({}));
    expect(await createApiClient(BASE).listTracksByIds([])).toEqual({ tracks: [], total: 0, pagination: 'paged' });
    expect(await createApiClient(BASE).listTracksByIds([''])).toEqual({ tracks: [], total: 0, pagination: 'paged' });
    expect(calls).toHaveLength(0);
  });

  it('de-duplicates, batches, keeps batch order and sums the totals', async () => {
    const ids = Array.from({ length: 250 }, (_, i) => `t${i}`);
    const { calls } = installFakeFetch((call) => {
      const asked = requestedIds(call.url);
      // The first batch answers late and gives no total; the second gives one.
      const answer = json({ tracks: asked.map((id) => ({ id })), ...(asked.length === 50 ? { total: '50' } : {}) });
      return asked.length === 200 ? new Promise<Response>((resolve) => setTimeout(() => resolve(answer), 5)) : answer;
    });
    const result = await createApiClient(BASE).listTracksByIds([...ids, 't0', 't1']);
    expect(calls.map((c) => requestedIds(c.url).length)).toEqual([200, 50]);
    expect(result.tracks.map((t) => t.id)).toEqual(ids);
    expect(result.total).toBe(250);
    expect(result.pagination).toBe('paged');
  });

  it('drops tracks without an id', async () => {
    installFakeFetch(() => json({ tracks: [{ id: 'a' }, { id: 1 }, { title: 'x' }] }));
    const result = await createApiClient(BASE).listTracksByIds(['a', 'b']);
    expect(result.tracks.map((t) => t.id)).toEqual(['a']);
    expect(result.total).toBe(1);
  });

  it('fails as a whole when one batch fails', async () => {
    installFakeFetch((call) => (requestedIds(call.url).length === 1 ? json({ error: 'boom' }, 500) : json({ tracks: [] })));
    const ids = Array.from({ length: 201 }, (_, i) => `t${i}`);
    await expect(createApiClient(BASE).listTracksByIds(ids)).rejects.toMatchObject({ status: 500, message: 'boom' });
  });
});

describe('listLibraries', () => {
  it.each([
    [{ libraries: [{ id: 'a' }, { name: 'x' }] }, ['a']],
    [[{ id: 'b' }], ['b']],
    [{}, []],
  ])('reads %j', async (answer, ids) => {
    installFakeFetch(() => json(answer));
    expect((await createApiClient(BASE).listLibraries()).map((l) => l.id)).toEqual(ids);
  });
});
