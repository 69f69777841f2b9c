// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from '../client';
import { installFakeFetch, json } from '../test-support';

afterEach(() => vi.unstubAllGlobals());

describe('keepalive requests', () => {
  it('leave at once with the session token while a media-token renewal hangs', async () => {
    const { calls } = installFakeFetch((call) =>
      call.url.includes('/auth/media-access') ? new Promise<Response>(() => {}) : json({ track_id: 't1', position_ms: 5000 }),
    );
    const client = createApiClient('http://client.local/app/tunebarn', { getToken: () => 'session' });
    void client.updatePlaybackProgress('t1', 5000, undefined, undefined, true);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const put = calls.find((c) => c.method === 'PUT');
    expect(put?.init.keepalive).toBe(true);
    expect(JSON.parse(String(put?.body))).toEqual({ track_id: 't1', position_ms: 5000 });
  });
});
