// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hang, installFakeFetch, json, textAnswer } from '../test-support';
import { ApiError } from './errors';
import { fetchBlob, fetchLogText } from './download';

const BASE = 'http://nas.local/app/tunebarn';
const options = { getToken: () => 'tok' };

function caught(promise: Promise<unknown>): Promise<ApiError> {
  return promise.then(
    () => {
      throw new Error('expected a failure');
    },
    (error: unknown) => error as ApiError,
  );
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('fetchBlob', () => {
  it('sends only the token header and answers the binary body', async () => {
    const { calls } = installFakeFetch(() => new Response(new Uint8Array([1, 2, 3]), { headers: { 'Content-Type': 'audio/x-mpegurl' } }));
    const blob = await fetchBlob(BASE, '/api/v1/me/playlists/p/export?format=m3u', options);
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(new Uint8Array([1, 2, 3]));
    expect([...calls[0].headers.keys()]).toEqual(['x-tunebarn-token']);
  });

  it.each([
    ['JSON error without its code', json({ error: 'gone', code: 'x' }, 410), 'gone', 410],
    ['text error', textAnswer('nope', 500), 'nope', 500],
    ['status text', textAnswer('', 502, 'text/html', 'Bad Gateway'), 'Bad Gateway', 502],
  ])('%s', async (_name, response, message, status) => {
    const { calls } = installFakeFetch(() => response);
    const error = await caught(fetchBlob(BASE, '/x', options));
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
    expect(error.code).toBeUndefined();
    expect(calls).toHaveLength(1);
  });

  it('calls onUnauthorized on 401', async () => {
    installFakeFetch(() => json({ error: 'unauthorized' }, 401));
    const onUnauthorized = vi.fn();
    await caught(fetchBlob(BASE, '/x', { ...options, onUnauthorized }));
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });

  it('does not re-send a text/plain success', async () => {
    const { calls } = installFakeFetch(() => textAnswer('#EXTM3U'));
    expect(await (await fetchBlob(BASE, '/x', options)).text()).toBe('#EXTM3U');
    expect(calls).toHaveLength(1);
  });

  it('times out after 120 s', async () => {
    installFakeFetch(hang);
    const result = caught(fetchBlob(BASE, '/x', options));
    await vi.advanceTimersByTimeAsync(120_000);
    expect((await result).message).toBe('音频加载超时，请稍后重试');
  });

  it('reports a lost connection', async () => {
    installFakeFetch(() => new TypeError('Failed to fetch'));
    expect((await caught(fetchBlob(BASE, '/x', options))).message).toBe('无法加载音频，请检查服务是否正在运行');
  });
});

describe('fetchLogText', () => {
  it('asks for text with the token and answers it', async () => {
    const { calls } = installFakeFetch(() => textAnswer('line 1\nline 2'));
    expect(await fetchLogText(BASE, '/api/v1/system/logs', options)).toBe('line 1\nline 2');
    expect(calls[0].headers.get('Accept')).toBe('text/plain, */*');
    expect(calls[0].headers.get('X-Tunebarn-Token')).toBe('Bearer tok');
  });

  it('reports a failed status by number only, calling the hook on 401', async () => {
    installFakeFetch(() => json({ error: 'unauthorized' }, 401));
    const onUnauthorized = vi.fn();
    const error = await caught(fetchLogText(BASE, '/x', { ...options, onUnauthorized }));
    expect(error.message).toBe('请求失败（HTTP 401）');
    expect(error.status).toBe(401);
    expect(error.details).toBeUndefined();
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['time-out', hang, 15_000, '导出日志请求超时，请稍后重试'],
    ['lost connection', () => new TypeError('Failed to fetch'), 0, '无法连接到服务端导出日志，请检查网络'],
  ])('maps a %s', async (_name, answer, wait, message) => {
    installFakeFetch(answer);
    const result = caught(fetchLogText(BASE, '/x', options));
    await vi.advanceTimersByTimeAsync(wait);
    expect((await result).message).toBe(message);
  });
});
