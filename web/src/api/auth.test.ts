// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readAuthSession, readInitialized, readMe } from './auth';
import { mobileLoginPayload, webLoginPayload } from './authPayloads';
import { createApiClient } from './client';
import { ApiError } from './core/errors';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://auth.local/app/tunebarn';
afterEach(() => vi.unstubAllGlobals());

describe('readInitialized', () => {
  it.each([
    ['neither field family', {}, false],
    ['not an object', null, false],
    ['initialized', { initialized: true }, true],
    ['is_initialized false', { is_initialized: false, setup_required: false }, false],
    ['camel initialized', { isInitialized: true }, true],
    ['setup not required', { setup_required: false }, true],
    ['setup required', { setupRequired: true }, false],
    ['needs initialization', { needs_initialization: false }, true],
    ['non-flag initialized is final', { initialized: 'yes', setup_required: false }, true],
    ['null initialized is skipped', { initialized: null, setup_required: false }, true],
    ['non-flag setup value', { setup_required: 'no' }, false],
  ])('%s', (_name, raw, expected) => {
    expect(readInitialized(raw)).toBe(expected);
  });
});

describe('readAuthSession', () => {
  it.each([
    ['token and user', { token: 't', user: { id: 'u', username: 'ann' } }, { token: 't', user: { id: 'u', username: 'ann' } }],
    ['access_token', { access_token: 'a' }, { token: 'a' }],
    ['accessToken and profile', { accessToken: 'b', profile: { name: 'p' } }, { token: 'b', user: { username: 'p' } }],
    ['account as user', { token: 't', account: { username: 'acc' } }, { token: 't', user: { username: 'acc' } }],
  ])('%s', (_name, raw, expected) => {
    expect(readAuthSession(raw)).toEqual(expected);
  });

  it.each([
    ['numeric token', { token: 123 }],
    ['numeric token hides a later text one', { token: 123, access_token: 'x' }],
    ['empty token', { token: '' }],
    ['no answer', undefined],
  ])('refuses %s', (_name, raw) => {
    expect(() => readAuthSession(raw)).toThrow(ApiError);
    expect(() => readAuthSession(raw)).toThrow('服务器未返回登录令牌，请检查认证接口响应');
  });
});

describe('readMe', () => {
  it.each([
    ['under user', { user: { username: 'a' }, account: { username: 'b' } }, 'a'],
    ['under account', { account: { username: 'b' } }, 'b'],
    ['the whole answer', { username: 'c', role: 'admin' }, 'c'],
  ])('%s', (_name, raw, username) => {
    expect(readMe(raw).username).toBe(username);
  });
});

describe('auth operations', () => {
  it.each([
    ['authStatus', (c: ReturnType<typeof createApiClient>) => c.authStatus(), 'GET', '/api/v1/auth/setup', undefined],
    ['register', (c: ReturnType<typeof createApiClient>) => c.register('ann', 'secret123456'), 'POST', '/api/v1/auth/register', { username: 'ann', password: 'secret123456' }],
    ['login', (c: ReturnType<typeof createApiClient>) => c.login('ann', 'pw'), 'POST', '/api/v1/auth/login', { username: 'ann', password: 'pw' }],
    ['createQRLogin', (c: ReturnType<typeof createApiClient>) => c.createQRLogin(), 'POST', '/api/v1/auth/qr/sessions', undefined],
    ['qrLoginStatus', (c: ReturnType<typeof createApiClient>) => c.qrLoginStatus('p t'), 'GET', '/api/v1/auth/qr/status?poll_token=p+t', undefined],
    ['exchangeQRLogin', (c: ReturnType<typeof createApiClient>) => c.exchangeQRLogin('pt'), 'POST', '/api/v1/auth/qr/exchange', { poll_token: 'pt' }],
    ['fnosConfig', (c: ReturnType<typeof createApiClient>) => c.fnosConfig(), 'GET', '/api/v1/auth/fnos/config', undefined],
    ['fnosGatewayLogin', (c: ReturnType<typeof createApiClient>) => c.fnosGatewayLogin(), 'POST', '/api/v1/auth/fnos/gateway-login', undefined],
    ['fnosBind', (c: ReturnType<typeof createApiClient>) => c.fnosBind(), 'POST', '/api/v1/auth/fnos/bind', undefined],
    ['fnosUnbind', (c: ReturnType<typeof createApiClient>) => c.fnosUnbind(), 'POST', '/api/v1/auth/fnos/unbind', undefined],
    ['me', (c: ReturnType<typeof createApiClient>) => c.me(), 'GET', '/api/v1/auth/me', undefined],
    ['logout', (c: ReturnType<typeof createApiClient>) => c.logout(), 'POST', '/api/v1/auth/logout', undefined],
    ['changeOwnPassword', (c: ReturnType<typeof createApiClient>) => c.changeOwnPassword('newpass'), 'PUT', '/api/v1/auth/password', { password: 'newpass' }],
  ])('%s sends %s %s straight to the server', async (_name, run, method, path, body) => {
    const { calls } = installFakeFetch(() => json({ token: 't', user: { username: 'u' } }));
    const client = createApiClient(BASE, { getToken: () => 'session' });
    await run(client);
    expect(calls).toHaveLength(1);
    expect(calls[0].method).toBe(method);
    expect(calls[0].url).toBe(BASE + path);
    expect(calls[0].body === undefined ? undefined : JSON.parse(String(calls[0].body))).toEqual(body);
  });

  it.each([
    [{ enabled: true, gateway: true }, { enabled: true, gateway: true }],
    [{ enabled: 'true', gateway: 1 }, { enabled: false, gateway: false }],
    [{}, { enabled: false, gateway: false }],
  ])('fnosConfig reads %j', async (answer, expected) => {
    installFakeFetch(() => json(answer));
    expect(await createApiClient(BASE).fnosConfig()).toEqual(expected);
  });

  it('reads the QR ticket and status with their defaults', async () => {
    installFakeFetch((call) =>
      call.url.includes('/qr/sessions')
        ? json({ qr_token: 'q', poll_token: 'p', target: 'junk', expires_at: 'e' })
        : json({ expires_at: 5 }),
    );
    const client = createApiClient(BASE);
    expect(await client.createQRLogin()).toEqual({ qr_token: 'q', poll_token: 'p', target: { server_name: '', server_url: '' }, expires_at: 'e' });
    expect(await client.qrLoginStatus('p')).toEqual({ state: 'pending', expires_at: '' });
  });

  it('keeps the server refusal of a login as a 401 ApiError', async () => {
    installFakeFetch(() => json({ error: 'invalid username or password' }, 401));
    const onUnauthorized = vi.fn();
    const error = await createApiClient(BASE, { onUnauthorized }).login('a', 'b').catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 401, message: 'invalid username or password' });
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });
});

describe('QR payloads', () => {
  it('writes the web sign-in payload with its keys in order', () => {
    const ticket = { qr_token: 'q', poll_token: 'p', target: { server_name: 'NAS', server_url: 'http://nas:5666' }, expires_at: 'e' };
    expect(webLoginPayload(ticket)).toBe('{"type":"tunebarn-login","server_url":"http://nas:5666","qr_token":"q","expires_at":"e"}');
  });

  it.each([
    ['tok', '{"type":"tunebarn-mobile-login","server_url":"http://nas:5666","token":"tok","username":"ann"}'],
    [null, '{"type":"tunebarn-mobile-login","server_url":"http://nas:5666","token":"","username":"ann"}'],
  ])('writes the mobile payload for token %j', (token, expected) => {
    expect(mobileLoginPayload('http://nas:5666', token, 'ann')).toBe(expected);
  });
});
