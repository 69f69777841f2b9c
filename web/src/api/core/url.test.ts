// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError } from './errors';
import { apiPath, joinUrl, normalizeServerUrl, withQuery } from './url';

describe('normalizeServerUrl', () => {
  it.each([
    ['nas.local:8080', 'http://nas.local:8080'],
    ['  https://nas.local/app/tunebarn/  ', 'https://nas.local/app/tunebarn'],
    ['HTTP://Nas.Local/x///', 'http://nas.local/x'],
    ['http://nas.local/app?x=1#frag', 'http://nas.local/app'],
    ['http://nas.local', 'http://nas.local'],
    ['192.168.1.2', 'http://192.168.1.2'],
  ])('%s → %s', (input, expected) => {
    expect(normalizeServerUrl(input)).toBe(expected);
  });

  it.each([
    ['', '请输入服务器 URL'],
    ['   ', '请输入服务器 URL'],
    ['ftp://nas.local', '服务器 URL 仅支持 HTTP 或 HTTPS'],
    ['ws://nas.local', '服务器 URL 仅支持 HTTP 或 HTTPS'],
    ['http://', '服务器 URL 格式不正确'],
    ['http://exa mple.com', '服务器 URL 格式不正确'],
  ])('refuses %j', (input, message) => {
    expect(() => normalizeServerUrl(input)).toThrow(ApiError);
    expect(() => normalizeServerUrl(input)).toThrow(message);
  });
});

describe('url helpers', () => {
  it.each([
    ['/api/v1/x', 'http://h/p/api/v1/x'],
    ['api/v1/x', 'http://h/p/api/v1/x'],
  ])('joins %s', (path, expected) => {
    expect(joinUrl('http://h/p', path)).toBe(expected);
  });

  it.each([
    [{ a: 'x y', b: undefined, c: null, d: '', e: 0, f: false }, '/p?a=x+y&e=0&f=false'],
    [{}, '/p'],
    [{ n: Number.NaN }, '/p'],
  ])('withQuery leaves out empty values %#', (query, expected) => {
    expect(withQuery('/p', query)).toBe(expected);
  });

  it('appends to an existing query', () => {
    expect(withQuery('/p?x=1', { y: 2 })).toBe('/p?x=1&y=2');
  });

  it('percent-encodes interpolated identifiers', () => {
    expect(apiPath`/api/v1/tracks/${'a/b c?'}/artwork/${7}`).toBe('/api/v1/tracks/a%2Fb%20c%3F/artwork/7');
  });
});
