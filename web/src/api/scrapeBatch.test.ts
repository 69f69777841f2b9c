// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { ApiError } from './core/errors';
import { batchApplyBody, readApplyProgress } from './scrapeBatch';
import { hang, installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
const ZERO = { total: 0, completed: 0, succeeded: 0, retryable: 0, failed: 0, finished: false };

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('readApplyProgress', () => {
  it.each([
    ['nothing', null, ZERO],
    ['numbers as texts', { total: '4', completed: '1', succeeded: 1, retryable: 0, failed: '0', finished: 'yes' }, { ...ZERO, total: 4, completed: 1, succeeded: 1 }],
    [
      'a current track, phase and error',
      { total: 2, finished: true, current: { id: 't1', title: 'A', artist: ' ' }, phase: 'cover_download', error: 'disk full' },
      { ...ZERO, total: 2, finished: true, current: { id: 't1', title: 'A' }, phase: 'cover_download', error: 'disk full' },
    ],
    ['an empty current object and blank texts', { current: {}, phase: '', error: '  ' }, ZERO],
    ['a current without texts', { current: { id: 7, artist: 'B' } }, { ...ZERO, current: { id: '', title: '', artist: 'B' } }],
  ])('%s', (_name, raw, expected) => {
    expect(readApplyProgress(raw)).toEqual(expected);
  });
});

describe('batchApplyBody', () => {
  it('sends only known fields, once each, in the order given', () => {
    expect(
      batchApplyBody([
        { track_id: 't1', candidate_index: 2, fields: ['year', 'bitrate' as never, 'title', 'year'] },
        { track_id: 't2', candidate_index: 0, fields: [] },
      ]),
    ).toEqual({
      items: [
        { track_id: 't1', candidate_index: 2, fields: ['year', 'title'] },
        { track_id: 't2', candidate_index: 0, fields: [] },
      ],
    });
  });
});

describe('applyScrapeBatch', () => {
  it('posts the items to the batch and normalises the answer', async () => {
    const { calls } = installFakeFetch(() => json({ total: 1, phase: 'preparing' }));
    const api = createApiClient(BASE);
    const progress = await api.applyScrapeBatch('b/1', [{ track_id: 't1', candidate_index: 0, fields: ['title'] }]);
    expect(progress).toEqual({ ...ZERO, total: 1, phase: 'preparing' });
    expect(calls.map((c) => `${c.method} ${c.url}`)).toEqual([`POST ${BASE}/api/v1/tracks/scrape/batches/b%2F1/apply`]);
    expect(JSON.parse(String(calls[0].body))).toEqual({ items: [{ track_id: 't1', candidate_index: 0, fields: ['title'] }] });
  });

  it('waits the long time-out before giving up', async () => {
    vi.useFakeTimers();
    installFakeFetch(hang);
    const result = createApiClient(BASE)
      .applyScrapeBatch('b1', [{ track_id: 't1', candidate_index: 0, fields: ['title'] }])
      .catch((e: unknown) => e);
    let settled = false;
    void result.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(119_999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = await result;
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).message).toBe('请求超时，请检查服务器状态');
  });

  it('passes a refusal on as ApiError', async () => {
    installFakeFetch(() => json({ error: 'batch apply already running' }, 409));
    const error = await createApiClient(BASE)
      .applyScrapeBatch('b1', [{ track_id: 't1', candidate_index: 0, fields: ['title'] }])
      .catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 409, message: 'batch apply already running' });
  });
});
