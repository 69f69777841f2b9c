// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { installFakeFetch, json, textAnswer } from './test-support';
import { readHealth, readMediaFeatureStatus } from './system';

const BASE = 'http://system.local/app/tunebarn';
afterEach(() => vi.unstubAllGlobals());

describe('system records', () => {
  it.each([
    [{ status: 'ok', version: '0.2.8' }, { status: 'ok', version: '0.2.8' }],
    [{ status: 'ok' }, { status: 'ok' }],
    [{ status: 'ok', version: '  ' }, { status: 'ok' }],
    [{}, { status: 'unknown' }],
    [null, { status: 'unknown' }],
  ])('health %j', (raw, expected) => {
    expect(readHealth(raw)).toEqual(expected);
  });

  it('reads each media flag on its own, false unless exactly true', () => {
    expect(readMediaFeatureStatus({ music_enabled: true, audiobook_enabled: 'true', music_available: true, user_music_enabled: 1 })).toEqual({
      music_enabled: true,
      audiobook_enabled: false,
      music_available: true,
      audiobook_available: false,
      user_music_enabled: false,
      user_audiobook_enabled: false,
    });
  });
});

describe('system operations', () => {
  it('checks health at /healthz and reads the feature status', async () => {
    const { calls } = installFakeFetch((call) => (call.url.endsWith('/healthz') ? json({ status: 'ok', version: '0.2.8' }) : json({ music_available: true })));
    const client = createApiClient(BASE);
    expect(await client.health()).toEqual({ status: 'ok', version: '0.2.8' });
    expect((await client.mediaFeatureStatus()).music_available).toBe(true);
    expect(calls.map((c) => c.url)).toEqual([`${BASE}/healthz`, `${BASE}/api/v1/features/status`]);
  });

  it.each([
    [{ music_enabled: false }, { music_enabled: false }],
    [{ audiobook_enabled: true }, { audiobook_enabled: true }],
    [{ music_enabled: true, audiobook_enabled: undefined }, { music_enabled: true }],
  ])('sends only the changed flag %j', async (settings, body) => {
    const { calls } = installFakeFetch(() => json({ music_enabled: true, audiobook_enabled: false }));
    await createApiClient(BASE).setMediaFeatureSettings(settings);
    expect(calls[0].method).toBe('PUT');
    expect(calls[0].url).toBe(`${BASE}/api/v1/admin/features`);
    expect(JSON.parse(String(calls[0].body))).toEqual(body);
  });
});

describe('exportSystemLogs', () => {
  it('asks for the last hour as text with the token', async () => {
    const { calls } = installFakeFetch((call) => (call.url.includes('/auth/') ? json({ token: 'm' }) : textAnswer('log line\n')));
    const text = await createApiClient(BASE, { getToken: () => 'session' }).exportSystemLogs();
    expect(text).toBe('log line\n');
    const last = calls[calls.length - 1];
    expect(last.url).toBe(`${BASE}/api/v1/system/logs?hours=1`);
    expect(last.headers.get('Accept')).toBe('text/plain, */*');
    expect(last.headers.get('X-Tunebarn-Token')).toBe('Bearer session');
  });

  it('answers an empty log as empty text', async () => {
    installFakeFetch(() => textAnswer(''));
    expect(await createApiClient(BASE).exportSystemLogs(1)).toBe('');
  });
});
