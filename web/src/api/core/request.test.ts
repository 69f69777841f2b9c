// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hang, installFakeFetch, json, textAnswer } from '../test-support';
import { ApiError } from './errors';
import { requestCore } from './request';

const BASE = 'http://nas.local/app/tunebarn';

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

describe('requestCore headers', () => {
  it('sends Accept, the JSON type for text bodies and the session token; caller headers win', async () => {
    const { calls } = installFakeFetch(() => json({ ok: true }));
    await requestCore(BASE, 'api/v1/x', { method: 'POST', body: '{}', headers: { 'X-Extra': '1', Accept: 'text/csv' } }, 15000, {
      getToken: () => 'tok',
    });
    const [call] = calls;
    expect(call.url).toBe(`${BASE}/api/v1/x`);
    expect(call.headers.get('Accept')).toBe('text/csv');
    expect(call.headers.get('Content-Type')).toBe('application/json');
    expect(call.headers.get('X-Tunebarn-Token')).toBe('Bearer tok');
    expect(call.headers.get('X-Extra')).toBe('1');
  });

  it('leaves the content type to the browser for form data and omits the token when there is none', async () => {
    const { calls } = installFakeFetch(() => json({}));
    const form = new FormData();
    form.append('file', new Blob(['x']), 'a.txt');
    await requestCore(BASE, '/api/v1/upload', { method: 'POST', body: form }, 15000, { getToken: () => '  ' });
    expect(calls[0].headers.has('Content-Type')).toBe(false);
    expect(calls[0].headers.has('X-Tunebarn-Token')).toBe(false);
    expect(calls[0].body).toBe(form);
  });

  it('asks getToken again before every request', async () => {
    const { calls } = installFakeFetch(() => json({}));
    let token: string | null = 'first';
    const options = { getToken: () => token };
    await requestCore(BASE, '/a', {}, 15000, options);
    token = null;
    await requestCore(BASE, '/a', {}, 15000, options);
    expect(calls.map((c) => c.headers.get('X-Tunebarn-Token'))).toEqual(['Bearer first', null]);
  });
});

describe('requestCore bodies', () => {
  it.each([
    ['json object', () => json({ a: 1 }), { a: 1 }],
    ['204', () => new Response(null, { status: 204 }), undefined],
    ['html text', () => textAnswer('<p>hi</p>', 200, 'text/html'), { error: '<p>hi</p>' }],
    ['empty text', () => textAnswer('', 200, 'text/html'), undefined],
    ['json with charset', () => textAnswer('[1,2]', 200, 'Application/JSON; charset=utf-8'), [1, 2]],
  ])('%s', async (_name, answer, expected) => {
    installFakeFetch(answer);
    await expect(requestCore(BASE, '/x')).resolves.toEqual(expected);
  });
});

describe('requestCore failures', () => {
  it.each([
    ['error text and code', json({ error: 'invalid password', code: 'bad' }, 400), 'invalid password', 'bad'],
    ['message when error is absent', json({ message: 'nope' }, 400), 'nope', undefined],
    ['status text for a non-text error', json({ error: 42 }, 500, 'Internal Server Error'), 'Internal Server Error', undefined],
    ['status text for an empty body', textAnswer('', 502, 'text/html', 'Bad Gateway'), 'Bad Gateway', undefined],
    ['numbered fallback without status text', textAnswer('', 502, 'text/html'), '请求失败（HTTP 502）', undefined],
    ['plain text error body', textAnswer('upstream down', 503, 'text/plain'), 'upstream down', undefined],
    ['blank code is dropped', json({ error: 'x', code: '  ' }, 409), 'x', undefined],
  ])('%s', async (_name, response, message, code) => {
    installFakeFetch(() => response);
    const error = await caught(requestCore(BASE, '/x'));
    expect(error).toBeInstanceOf(ApiError);
    expect(error.message).toBe(message);
    expect(error.status).toBe(response.status);
    expect(error.code).toBe(code);
  });

  it('calls onUnauthorized once on 401 and still raises', async () => {
    installFakeFetch(() => json({ error: 'unauthorized' }, 401));
    const onUnauthorized = vi.fn();
    const error = await caught(requestCore(BASE, '/x', {}, 15000, { onUnauthorized }));
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
    expect(error.status).toBe(401);
    expect(error.details).toEqual({ error: 'unauthorized' });
  });

  it('a 401 for a request sent before the session changed leaves the new session alone', async () => {
    let token = 'alice';
    let answer!: (r: Response) => void;
    installFakeFetch(() => new Promise<Response>((resolve) => (answer = resolve)));
    const onUnauthorized = vi.fn();
    const pending = caught(requestCore(BASE, '/x', {}, 15000, { getToken: () => token, onUnauthorized }));
    await Promise.resolve();
    token = 'bob';
    answer(json({ error: 'unauthorized' }, 401));
    expect((await pending).status).toBe(401);
    expect(onUnauthorized).not.toHaveBeenCalled();
  });

  it('does not call onUnauthorized for other refusals', async () => {
    installFakeFetch(() => json({ error: 'forbidden' }, 403));
    const onUnauthorized = vi.fn();
    await caught(requestCore(BASE, '/x', {}, 15000, { onUnauthorized }));
    expect(onUnauthorized).not.toHaveBeenCalled();
  });

  it.each([
    ['a connection failure', () => new TypeError('Failed to fetch')],
    ['an empty JSON body', () => textAnswer('', 200, 'application/json')],
    ['a broken JSON body', () => textAnswer('{oops', 200, 'application/json')],
  ])('reports %s as no connection', async (_name, answer) => {
    installFakeFetch(answer);
    const error = await caught(requestCore(BASE, '/x'));
    expect(error.message).toBe('无法连接服务器，请检查服务是否正在运行');
    expect(error.status).toBeUndefined();
    expect(error.details).toBeDefined();
  });

  it.each([
    ['default', undefined, 15000],
    ['long', 120000, 120000],
  ])('times out after the %s time-out', async (_name, timeout, ms) => {
    installFakeFetch(hang);
    const result = caught(requestCore(BASE, '/x', {}, timeout));
    await vi.advanceTimersByTimeAsync(ms - 1);
    let settled = false;
    void result.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = await result;
    expect(error.message).toBe('请求超时，请检查服务器状态');
    expect(error.status).toBeUndefined();
  });

  it('reports a caller abort as cancelled, not as a time-out', async () => {
    installFakeFetch(hang);
    const controller = new AbortController();
    const result = caught(requestCore(BASE, '/x', { signal: controller.signal }));
    controller.abort();
    const error = await result;
    expect(error.code).toBe('aborted');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('clears its time-out after success', async () => {
    installFakeFetch(() => json({}));
    await requestCore(BASE, '/x');
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('requestCore gateway placeholder', () => {
  it('sends three times with one 250 ms pause before the last, then reports', async () => {
    const { calls } = installFakeFetch(() => textAnswer('Bad gateway page', 200, 'text/plain; charset=utf-8'));
    const result = caught(requestCore(BASE, '/x', { method: 'POST', body: '{"a":1}' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(249);
    expect(calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    const error = await result;
    expect(calls).toHaveLength(3);
    expect(calls.every((c) => c.body === '{"a":1}' && c.method === 'POST')).toBe(true);
    expect(error.message).toBe('服务器网关暂时无法转发请求，请稍后重试');
    expect(error.code).toBe('gateway_unavailable');
    expect(error.status).toBe(200);
    expect(error.details).toEqual({ error: 'Bad gateway page' });
  });

  it.each([
    ['second attempt', 1, 2],
    ['third attempt', 2, 3],
  ])('answers when the %s succeeds', async (_name, placeholders, attempts) => {
    let n = 0;
    const { calls } = installFakeFetch(() => (n++ < placeholders ? textAnswer('wait', 200) : json({ ok: 1 })));
    const result = requestCore(BASE, '/x');
    await vi.advanceTimersByTimeAsync(250);
    await expect(result).resolves.toEqual({ ok: 1 });
    expect(calls).toHaveLength(attempts);
  });

  it('does not re-send a failed text/plain answer', async () => {
    const { calls } = installFakeFetch(() => textAnswer('boom', 500, 'text/plain'));
    const error = await caught(requestCore(BASE, '/x'));
    expect(calls).toHaveLength(1);
    expect(error.message).toBe('boom');
  });

  it('lets the one time-out cover the pause between attempts', async () => {
    let n = 0;
    installFakeFetch((call) => (n++ < 2 ? textAnswer('wait', 200) : hang(call)));
    const result = caught(requestCore(BASE, '/x', {}, 1000));
    await vi.advanceTimersByTimeAsync(1000);
    expect((await result).message).toBe('请求超时，请检查服务器状态');
  });
});
