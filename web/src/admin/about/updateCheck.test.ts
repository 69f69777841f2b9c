// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { checkForUpdate, compareVersions, readRelease, UPDATE_CHECK_TIMEOUT_MS } from './updateCheck';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('version comparison', () => {
  it.each([
    ['0.2.10', '0.2.8', 1],
    ['0.2.8', '0.2.10', -1],
    ['0.2.8', '0.2.8', 0],
    ['v0.2.8', '0.2.8', 0],
    ['V0.2.9', '0.2.8', 1],
    [' v1.0 ', '0.2.8', 1],
    ['0.2.8.0', '0.2.8', 0],
    ['0.2.8.1', '0.2.8', 1],
    ['0.2', '0.2.8', -1],
    ['0.3.0-beta', '0.2.8', 1],
    ['0.2.8+1', '0.2.8', 1],
    ['0.2.8-beta', '0.2.8', null],
    ['nightly', '0.2.8', null],
    ['1.x', '0.2.8', 1],
    ['0.x', '0.2.8', null],
    ['10.0.0', '9.99.99', 1],
  ])('%s against %s gives %s', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe('release answer', () => {
  const PAGE = 'https://github.com/tunebarn/tunebarn/releases/latest';
  it.each([
    [{ tag_name: 'v0.2.10', html_url: 'https://example.org/r/0.2.10' }, { kind: 'available', version: '0.2.10', url: 'https://example.org/r/0.2.10' }],
    [{ tag_name: 'v0.2.10' }, { kind: 'available', version: '0.2.10', url: PAGE }],
    [{ tag_name: 'v0.2.10', html_url: '' }, { kind: 'available', version: '0.2.10', url: PAGE }],
    [{ tag_name: 'v0.2.10', html_url: 'javascript:alert(1)' }, { kind: 'available', version: '0.2.10', url: PAGE }],
    [{ tag_name: '0.2.8' }, { kind: 'latest' }],
    [{ tag_name: '0.2.7' }, { kind: 'latest' }],
    [{ tag_name: 'nightly' }, { kind: 'latest' }],
    [{ tag_name: '  ' }, { kind: 'failed' }],
    [{ tag_name: 10 }, { kind: 'failed' }],
    [{}, { kind: 'failed' }],
    [null, { kind: 'failed' }],
    ['0.3.0', { kind: 'failed' }],
  ])('%j reads as %j', (answer, expected) => {
    expect(readRelease(answer, '0.2.8')).toEqual(expected);
  });

  it.each([
    ['a failed status', () => new Response('{"tag_name":"v9"}', { status: 403 })],
    ['an answer that is not JSON', () => new Response('<html>rate limited</html>', { status: 200 })],
    ['a failed connection', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('%s fails the check', async (_name, answer) => {
    vi.stubGlobal('fetch', vi.fn(async () => answer()));
    expect(await checkForUpdate('https://example.org/latest', '0.2.8')).toEqual({ kind: 'failed' });
  });

  it('asks for the hosting service JSON without credentials', async () => {
    const fetch = vi.fn(async (_url: string, _init: RequestInit) => new Response('{"tag_name":"v0.2.8"}'));
    vi.stubGlobal('fetch', fetch);
    expect(await checkForUpdate('https://example.org/latest', '0.2.8')).toEqual({ kind: 'latest' });
    const init = fetch.mock.calls[0][1];
    expect(new Headers(init.headers).get('Accept')).toBe('application/vnd.github+json');
    expect(new Headers(init.headers).has('X-Tunebarn-Token')).toBe(false);
    expect(init.credentials).toBe('omit');
  });

  it('a service that never answers (a NAS without a way out) fails the check at the time limit', async () => {
    vi.useFakeTimers();
    const fetch = vi.fn((_url: string, init: RequestInit) => new Promise<Response>((_ok, fail) => {
      init.signal!.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError')));
    }));
    vi.stubGlobal('fetch', fetch);
    const result = checkForUpdate('https://example.org/latest', '0.2.8');
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS);
    expect(await result).toEqual({ kind: 'failed' });
  });
});
