// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient, pageApiBase } from './client';
import { ApiError } from './core/errors';
import { installFakeFetch, json } from './test-support';

afterEach(() => vi.unstubAllGlobals());

describe('createApiClient', () => {
  it.each([
    ['', '请输入服务器 URL'],
    ['ftp://nas', '服务器 URL 仅支持 HTTP 或 HTTPS'],
  ])('refuses the base %j at once', (base, message) => {
    expect(() => createApiClient(base)).toThrow(new ApiError(message));
  });

  it('normalises its base', () => {
    expect(createApiClient('nas.local/app/tunebarn/').base).toBe('http://nas.local/app/tunebarn');
  });

  it('builds the page base from the origin and the gateway prefix', () => {
    expect(pageApiBase('https://nas.local:5667')).toBe('https://nas.local:5667/app/tunebarn');
  });

  it('renews the media token before non-authentication operations and signs artwork with it', async () => {
    const { calls } = installFakeFetch((call) =>
      call.url.includes('/auth/media-access') ? json({ token: 'media' }) : json({ tracks: [{ id: 't1' }] }),
    );
    const client = createApiClient('http://client.local/app/tunebarn', { getToken: () => 'session' });
    const { tracks } = await client.listTracksByIds(['t1']);
    expect(calls.map((c) => new URL(c.url).pathname)).toEqual(['/app/tunebarn/api/v1/auth/media-access', '/app/tunebarn/api/v1/tracks']);
    expect(new URL(tracks[0].artwork_url!).searchParams.get('access_token')).toBe('media');
  });
});
