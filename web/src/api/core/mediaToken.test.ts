// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json, type RecordedCall } from '../test-support';
import { createApiCore } from './apiCore';
import { MediaTokenKeeper, mediaUrlSigner, registerTokenProvider, signMediaUrl } from './mediaToken';

const BASE = 'http://nas.local/app/tunebarn';
const NOW = Date.parse('2026-01-01T00:00:00Z');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const path = (call: RecordedCall) => new URL(call.url).pathname.replace('/app/tunebarn', '');

describe('media token renewal', () => {
  it('shares one renewal between concurrent calls', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const { calls } = installFakeFetch((call) =>
      path(call) === '/api/v1/auth/media-access' ? gate.then(() => json({ token: 'm1', expires_at: '2026-01-01T01:00:00Z' })) : json({}),
    );
    const core = createApiCore(BASE, { getToken: () => 'session' });
    const results = Promise.all([core.get('/api/v1/a'), core.get('/api/v1/b'), core.mediaUrl('/api/v1/tracks/1/stream')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.map(path)).toEqual(['/api/v1/auth/media-access']);
    release();
    const [, , url] = await results;
    expect(calls.map(path).filter((p) => p.includes('media'))).toEqual(['/api/v1/auth/media-access']);
    expect(new URL(url).searchParams.get('access_token')).toBe('m1');
  });

  it.each([
    ['404 then the older endpoint', [json({ error: 'not found' }, 404), json({ token: ' m2 ' })], 'm2', 2],
    ['empty token then the older endpoint', [json({ token: '  ' }), json({ token: 'm3' })], 'm3', 2],
    ['500 stops the renewal', [json({ error: 'boom' }, 500)], 'session', 1],
    ['neither endpoint', [json({}, 404), json({}, 404)], 'session', 2],
    ['numeric token is no token', [json({ token: 5 }), json({ token: null })], 'session', 2],
  ])('%s', async (_name, answers, expected, renewalRequests) => {
    const queue = [...answers];
    const { calls } = installFakeFetch((call) => (path(call).startsWith('/api/v1/auth/') ? queue.shift()! : json({})));
    const core = createApiCore(BASE, { getToken: () => ' session ' });
    await expect(core.get('/api/v1/x')).resolves.toEqual({});
    expect(calls.filter((c) => path(c).startsWith('/api/v1/auth/'))).toHaveLength(renewalRequests);
    expect(new URL(core.sign(`${BASE}/api/v1/tracks/1/artwork`)).searchParams.get('access_token')).toBe(expected);
  });

  it('never fails the operation that waited, but a 401 still reaches the hook', async () => {
    installFakeFetch((call) => (path(call).startsWith('/api/v1/auth/') ? json({ error: 'expired' }, 401) : json({ ok: 1 })));
    const onUnauthorized = vi.fn();
    const core = createApiCore(BASE, { getToken: () => 'session', onUnauthorized });
    await expect(core.get('/api/v1/x')).resolves.toEqual({ ok: 1 });
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });

  it('renews only within 30 s of expiry, with a 240 s life when none is given', async () => {
    const { calls } = installFakeFetch((call) => (path(call) === '/api/v1/auth/media-access' ? json({ token: `t${calls.length}` }) : json({})));
    const core = createApiCore(BASE, { getToken: () => 'session' });
    const renewals = () => calls.filter((c) => path(c) === '/api/v1/auth/media-access').length;
    await core.get('/api/v1/x');
    expect(renewals()).toBe(1);
    vi.setSystemTime(NOW + 240_000 - 30_001);
    await core.get('/api/v1/x');
    expect(renewals()).toBe(1);
    vi.setSystemTime(NOW + 240_000 - 30_000);
    await core.get('/api/v1/x');
    expect(renewals()).toBe(2);
  });

  it.each([
    ['ISO text', '2026-01-01T00:10:00Z', NOW + 600_000],
    ['camelCase name', undefined, NOW + 600_000],
    ['epoch milliseconds', NOW + 600_000, NOW + 600_000],
    ['epoch seconds', (NOW + 600_000) / 1000, NOW + 600_000],
    ['unreadable text', 'soon', NOW + 240_000],
  ])('reads the expiry from %s', async (name, expiresAt, expiry) => {
    const answer = name === 'camelCase name' ? { token: 'm', expiresAt: '2026-01-01T00:10:00Z' } : { token: 'm', expires_at: expiresAt };
    const { calls } = installFakeFetch(() => json(answer));
    const keeper = new MediaTokenKeeper(BASE, { getToken: () => 's' });
    await keeper.ensure();
    vi.setSystemTime(expiry - 30_001);
    await keeper.ensure();
    expect(calls).toHaveLength(1);
    vi.setSystemTime(expiry - 30_000);
    await keeper.ensure();
    expect(calls).toHaveLength(2);
  });

  it('renews for a new session and forgets the token when signed out', async () => {
    installFakeFetch((call) => json({ token: `media-for-${call.headers.get('X-Tunebarn-Token')}` }));
    let session: string | null = 'a';
    const core = createApiCore(BASE, { getToken: () => session });
    const token = () => new URL(core.sign(`${BASE}/x`)).searchParams.get('access_token');
    await core.ensureMediaToken();
    expect(token()).toBe('media-for-Bearer a');
    session = 'b';
    expect(token()).toBe('b');
    await core.ensureMediaToken();
    expect(token()).toBe('media-for-Bearer b');
    session = null;
    expect(core.sign(`${BASE}/x`)).toBe(`${BASE}/x`);
  });

  it('skips renewal for authentication paths', async () => {
    const { calls } = installFakeFetch(() => json({ token: 't' }));
    const core = createApiCore(BASE, { getToken: () => 'session' });
    await core.post('/api/v1/auth/logout');
    expect(calls.map(path)).toEqual(['/api/v1/auth/logout']);
  });
});

describe('signMediaUrl', () => {
  const base = 'http://sign.local/app/tunebarn';
  it.each([
    ['same origin', `${base}/api/v1/tracks/1/stream?x=1`, `${base}/api/v1/tracks/1/stream?x=1&access_token=tok`],
    ['replaces a token', `${base}/a?access_token=old`, `${base}/a?access_token=tok`],
    ['own URL without a query', `${base}/api/v1/tracks/7/artwork`, `${base}/api/v1/tracks/7/artwork?access_token=tok`],
    ['own URL with an encoded id', `${base}/api/v1/tracks/a%2Fb/artwork?size=128`, `${base}/api/v1/tracks/a%2Fb/artwork?size=128&access_token=tok`],
    ['own URL with a fragment', `${base}/a?x=1#t`, `${base}/a?x=1&access_token=tok#t`],
    ['same origin outside the prefix', 'http://sign.local/other', 'http://sign.local/other?access_token=tok'],
    ['other origin', 'http://cdn.example/a.jpg', 'http://cdn.example/a.jpg'],
    ['other port', 'http://sign.local:81/a', 'http://sign.local:81/a'],
    ['not a URL', 'not a url', 'not a url'],
  ])('%s', (_name, url, expected) => {
    registerTokenProvider(`${base}/`, () => 'tok');
    expect(signMediaUrl(url, base)).toBe(expected);
  });

  it('leaves URLs alone without a token or a registered client', () => {
    registerTokenProvider('http://empty.local', () => undefined);
    expect(signMediaUrl('http://empty.local/a', 'http://empty.local')).toBe('http://empty.local/a');
    expect(signMediaUrl('http://unknown.local/a', 'http://unknown.local')).toBe('http://unknown.local/a');
  });

  it('reads the token once per signer and encodes it as a query value', () => {
    const provider = vi.fn(() => 'a b+c/=');
    registerTokenProvider('http://many.local/app', provider);
    const sign = mediaUrlSigner('http://many.local/app');
    expect(sign('http://many.local/app/api/v1/tracks/1/artwork?size=128')).toBe('http://many.local/app/api/v1/tracks/1/artwork?size=128&access_token=a+b%2Bc%2F%3D');
    expect(sign('http://many.local/elsewhere')).toBe('http://many.local/elsewhere?access_token=a+b%2Bc%2F%3D');
    expect(provider).toHaveBeenCalledTimes(1);
  });

  it('uses the newest client for a base', () => {
    registerTokenProvider('http://twice.local', () => 'one');
    registerTokenProvider('http://twice.local', () => 'two');
    expect(signMediaUrl('http://twice.local/a', 'http://twice.local')).toBe('http://twice.local/a?access_token=two');
  });
});
