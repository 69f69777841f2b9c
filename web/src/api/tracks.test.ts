// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiCore } from './core/apiCore';
import { ApiError } from './core/errors';
import { installFakeFetch, json } from './test-support';
import { readTrackIds, readTrackInitials, trackOps } from './tracks';

const BASE = 'http://nas.local/app/tunebarn';
const ops = () => trackOps(createApiCore(BASE));
const track = (id: string) => ({ id, title: `T${id}` });

afterEach(() => vi.unstubAllGlobals());

describe('listTracks', () => {
  it('sends page, search, sort and library; leaves out empty values', async () => {
    const { calls } = installFakeFetch(() => json({ tracks: [track('1'), { id: 42 }], total: '7' }));
    const page = await ops().listTracks({ limit: 50, offset: 100, query: '  ', sort: 'title', order: 'asc' });
    expect(calls.map((c) => c.url)).toEqual([`${BASE}/api/v1/tracks?limit=50&offset=100&sort=title&order=asc`]);
    expect(page).toMatchObject({ total: 7, pagination: 'paged' });
    expect(page.tracks.map((t) => t.id)).toEqual(['1']);
  });

  it('trims the search and joins ids', async () => {
    const { calls } = installFakeFetch(() => json({ tracks: [] }));
    await ops().listTracks({ query: ' 晴天 ', library_id: 'lib 1', ids: ['a', 'b'] });
    expect(new URL(calls[0].url).searchParams.toString()).toBe('query=%E6%99%B4%E5%A4%A9&library_id=lib+1&ids=a%2Cb');
  });

  it.each([
    [400, true],
    [501, true],
    [500, false],
    [404, false],
  ])('a paged request failing with %d falls back: %s', async (status, fallsBack) => {
    const { calls } = installFakeFetch((call) =>
      call.url.includes('?') ? json({ error: 'nope' }, status) : json({ tracks: [track('1'), track('2')] }),
    );
    const result = ops().listTracks({ limit: 20, offset: 0 });
    if (fallsBack) {
      await expect(result).resolves.toMatchObject({ total: 2, pagination: 'legacy' });
      expect(calls.map((c) => c.url)).toEqual([`${BASE}/api/v1/tracks?limit=20&offset=0`, `${BASE}/api/v1/tracks`]);
    } else {
      await expect(result).rejects.toBeInstanceOf(ApiError);
      expect(calls).toHaveLength(1);
    }
  });

  it('never falls back for an unpaged request', async () => {
    const { calls } = installFakeFetch(() => json({ error: 'bad' }, 400));
    await expect(ops().listTracks({ query: 'x' })).rejects.toMatchObject({ status: 400 });
    expect(calls).toHaveLength(1);
  });

  it('marks an answer longer than the limit as a legacy list', async () => {
    installFakeFetch(() => json({ tracks: [track('1'), track('2'), track('3')], total: 3 }));
    await expect(ops().listTracks({ limit: 2, offset: 0 })).resolves.toMatchObject({ pagination: 'legacy' });
  });
});

describe('answer readers', () => {
  it('drops empty or zero-count initials and keeps a missing offset absent', () => {
    expect(
      readTrackInitials({
        ready: true,
        initials: [
          { initial: 'A', count: 3, offset: 0, track_id: 'a' },
          { initial: '', count: 3, offset: 3 },
          { initial: 'B', count: 0, offset: 3 },
          { initial: 'C', count: '2' },
        ],
      }),
    ).toEqual({
      ready: true,
      initials: [
        { initial: 'A', count: 3, offset: 0, track_id: 'a' },
        { initial: 'C', count: 2, track_id: '' },
      ],
    });
  });

  it.each([
    [{}, { ready: false, initials: [] }],
    [{ ready: 'yes', initials: 'x' }, { ready: false, initials: [] }],
  ])('initials of %j', (raw, expected) => {
    expect(readTrackInitials(raw)).toEqual(expected);
  });

  it('trims ids, drops empties and duplicates', () => {
    expect(readTrackIds({ ids: [' a ', '', 'b', 'a', 3] })).toEqual({ ids: ['a', 'b'], total: 2 });
    expect(readTrackIds({ ids: ['a'], total: 9 })).toEqual({ ids: ['a'], total: 9 });
  });

  it('drops lyric results whose track has no id', async () => {
    installFakeFetch(() => json({ results: [{ track: track('1'), snippet: 'la' }, { track: { title: 'x' } }, {}] }));
    const matches = await ops().searchLyrics({ query: ' 月亮 ' });
    expect(matches.map((m) => [m.track.id, m.snippet])).toEqual([['1', 'la']]);
  });
});
