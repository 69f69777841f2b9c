// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
beforeAll(async () => {
  kit = await startStandin({ tracks: 50 });
});
afterAll(() => kit.close());

describe('first administrator and sessions', () => {
  it('requires setup, refuses bad registrations, then signs in', async () => {
    expect((await kit.call('GET', '/api/v1/auth/setup')).json).toEqual({ initialized: false, setup_required: true });
    const refusals: [unknown, number, string][] = [
      ['not json', 400, 'invalid request body'],
      [{ username: 'x', password: 'long-enough-pass' }, 400, 'invalid username'],
      [{ username: 'owner', password: 'short1' }, 400, 'invalid password'],
      [{ username: 'owner' }, 400, 'invalid request body'],
    ];
    for (const [body, status, error] of refusals) {
      const r = await kit.call('POST', '/api/v1/auth/register', { body });
      expect([r.status, r.json.error]).toEqual([status, error]);
    }
    const reg = await kit.call('POST', '/api/v1/auth/register', { body: { username: 'owner', password: 'correct-horse-1' } });
    expect(reg.status).toBe(201);
    expect(reg.json.user).toMatchObject({ username: 'owner', role: 'admin' });
    const again = await kit.call('POST', '/api/v1/auth/register', { body: { username: 'other', password: 'correct-horse-2' } });
    expect([again.status, again.json.error]).toEqual([403, 'registration is closed']);

    const wrong = await kit.call('POST', '/api/v1/auth/login', { body: { username: 'owner', password: 'nope' } });
    expect([wrong.status, wrong.json.error]).toEqual([401, 'invalid username or password']);
    const token = await kit.login('owner', 'correct-horse-1');
    expect((await kit.call('GET', '/api/v1/auth/me', { token })).json.user.username).toBe('owner');

    for (const bad of ['', 'garbage', token + 'x']) {
      const r = await kit.call('GET', '/api/v1/tracks?limit=1', { token: bad || undefined });
      expect([r.status, r.json.code]).toEqual([401, 'unauthorized']);
    }
    expect((await kit.call('POST', '/api/v1/auth/logout', { token })).status).toBe(204);
    expect((await kit.call('GET', '/api/v1/auth/me', { token })).status).toBe(401);
  });

  it('issues media tokens that open streams but not the JSON API', async () => {
    await kit.call('POST', '/__standin/reset', { body: { accounts: 'admin' } });
    const token = await kit.login();
    for (const path of ['/api/v1/auth/media-access', '/api/v1/auth/media-token']) {
      const m = await kit.call('GET', path, { token });
      expect(Date.parse(m.json.expires_at)).toBeGreaterThan(Date.now());
      const stream = await kit.call('GET', `/api/v1/tracks/trk-000001/stream?access_token=${m.json.token}`, { headers: { Range: 'bytes=0-3' } });
      expect(stream.status).toBe(206);
      expect((await kit.call('GET', `/api/v1/tracks?access_token=${m.json.token}`)).status).toBe(401);
    }
  });

  it('signs in by QR ticket once it is confirmed', async () => {
    await kit.call('POST', '/__standin/reset', { body: { accounts: 'admin' } });
    const t = (await kit.call('POST', '/api/v1/auth/qr/sessions')).json;
    expect(t.target.server_url).toMatch(/^http:\/\//);
    const status = async () => (await kit.call('GET', `/api/v1/auth/qr/status?poll_token=${t.poll_token}`)).json.state;
    expect(await status()).toBe('pending');
    expect((await kit.call('POST', '/api/v1/auth/qr/exchange', { body: { poll_token: t.poll_token } })).status).toBe(409);
    await kit.call('POST', '/__standin/qr/confirm', { body: { qr_token: t.qr_token, username: 'listener' } });
    expect(await status()).toBe('confirmed');
    const ex = await kit.call('POST', '/api/v1/auth/qr/exchange', { body: { poll_token: t.poll_token } });
    expect(ex.json.account.username).toBe('listener');
    expect((await kit.call('POST', '/api/v1/auth/qr/exchange', { body: { poll_token: t.poll_token } })).status).toBe(409);
  });

  it('answers the platform sign-in from the gateway identity headers', async () => {
    const id = (uid: string, admin: string) => ({ 'X-Tunebarn-Fnos-Userid': uid, 'X-Tunebarn-Fnos-Username': 'nasuser', 'X-Tunebarn-Fnos-Isadmin': admin });
    await kit.call('POST', '/__standin/reset', { body: { accounts: 'none' } });
    expect((await kit.call('GET', '/api/v1/auth/fnos/config')).json).toEqual({ enabled: true, gateway: false });
    expect((await kit.call('GET', '/api/v1/auth/fnos/config', { headers: id('1000', '') })).json.gateway).toBe(true);
    const cases: [Record<string, string>, number, string | undefined][] = [
      [{}, 400, 'fnos_identity_missing'],
      [id('1000', '0'), 403, 'fnos_first_admin_required'],
      [id('1000', '1'), 200, undefined],
      [id('1001', '1'), 403, 'fnos_not_bound'],
    ];
    for (const [headers, status, code] of cases) {
      const r = await kit.call('POST', '/api/v1/auth/fnos/gateway-login', { headers });
      expect([r.status, r.json.code]).toEqual([status, code]);
    }
    const first = await kit.call('POST', '/api/v1/auth/fnos/gateway-login', { headers: id('1000', '1') });
    expect(first.json.user).toMatchObject({ role: 'admin', fnos_uid: '1000' });
  });

  it('binds and unbinds the platform account', async () => {
    await kit.call('POST', '/__standin/reset', { body: { accounts: 'admin' } });
    const token = await kit.login('listener', 'listener123');
    const headers = { 'X-Tunebarn-Fnos-Userid': '2000', 'X-Tunebarn-Fnos-Isadmin': '' };
    expect((await kit.call('POST', '/api/v1/auth/fnos/bind', { token })).status).toBe(400);
    expect((await kit.call('POST', '/api/v1/auth/fnos/bind', { token, headers })).json.user.fnos_uid).toBe('2000');
    expect((await kit.call('POST', '/api/v1/auth/fnos/gateway-login', { headers })).json.account.username).toBe('listener');
    await kit.call('POST', '/api/v1/auth/fnos/unbind', { token });
    expect((await kit.call('POST', '/api/v1/auth/fnos/gateway-login', { headers })).json.code).toBe('fnos_not_bound');
  });
});
