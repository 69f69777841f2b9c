// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 40, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token: admin, body });
const users = async () => (await call('GET', '/api/v1/admin/users')).json.users as { id: string; username: string; capabilities: string[]; role: string }[];
const idOf = async (name: string) => (await users()).find((u) => u.username === name)!.id;

describe('user administration', () => {
  it('creates users up to the limit of five', async () => {
    const made = await call('POST', '/api/v1/admin/users', { username: 'guest1', password: '580417', role: 'member' });
    expect(made.status).toBe(201);
    expect(made.json.user).toMatchObject({ username: 'guest1', role: 'member', must_change_password: true });
    expect((await call('POST', '/api/v1/admin/users', { username: 'guest2', password: '580417' })).status).toBe(201);
    const full = await call('POST', '/api/v1/admin/users', { username: 'guest3', password: '580417' });
    expect([full.status, full.json.error]).toEqual([409, 'user limit exceeded']);
  });

  it.each([
    [{ username: 'x', password: '123456' }, 400, 'invalid username'],
    [{ username: 'shorty', password: '12345' }, 400, 'invalid password'],
    [{ username: 'shorty', password: '123456', role: 'owner' }, 400, 'invalid role'],
  ])('refuses %j', async (body, status, error) => {
    const r = await call('POST', '/api/v1/admin/users', body);
    expect([r.status, r.json.error]).toEqual([status, error]);
  });

  it('switches modules and downloads through capabilities and guards the own account', async () => {
    const id = await idOf('listener');
    await call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'active', music_enabled: false });
    await call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'active', music_download: true });
    expect((await users()).find((u) => u.id === id)!.capabilities).toEqual(expect.arrayContaining(['music_disabled', 'music_download']));
    const member = await kit.login('listener', 'listener123');
    expect((await kit.call('GET', '/api/v1/features/status', { token: member })).json).toMatchObject({ music_available: false, user_music_enabled: false });
    await call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'active', music_enabled: true });
    const self = await idOf('admin');
    expect((await call('PATCH', `/api/v1/admin/users/${self}`, { role: 'member', status: 'active' })).status).toBe(400);
    expect((await call('DELETE', `/api/v1/admin/users/${self}`)).status).toBe(400);
  });

  it('signs a disabled user out and resets passwords as initial ones', async () => {
    const id = await idOf('listener');
    const member = await kit.login('listener', 'listener123');
    await call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'disabled' });
    expect((await kit.call('GET', '/api/v1/auth/me', { token: member })).status).toBe(401);
    await call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'active' });
    expect((await call('PUT', `/api/v1/admin/users/${id}/password`, { password: '12345' })).status).toBe(400);
    await call('PUT', `/api/v1/admin/users/${id}/password`, { password: 'fresh-pass' });
    const again = await kit.call('POST', '/api/v1/auth/login', { body: { username: 'listener', password: 'fresh-pass' } });
    expect(again.json.account.must_change_password).toBe(true);
  });

  it('grants and removes library permissions of members', async () => {
    const id = await idOf('newbie');
    await call('PUT', `/api/v1/admin/libraries/lib-archive/permissions/${id}`, { role: 'manage' });
    expect((await call('GET', '/api/v1/admin/libraries/lib-archive/permissions')).json.permissions).toEqual([{ library_id: 'lib-archive', user_id: id, role: 'manage' }]);
    expect((await call('PUT', `/api/v1/admin/libraries/lib-archive/permissions/${id}`, { role: 'owner' })).status).toBe(400);
    expect((await call('PUT', `/api/v1/admin/libraries/lib-archive/permissions/${await idOf('admin')}`, { role: 'view' })).status).toBe(400);
    await call('DELETE', `/api/v1/admin/libraries/lib-archive/permissions/${id}`);
    expect((await call('GET', '/api/v1/admin/libraries/lib-archive/permissions')).json.permissions).toEqual([]);
  });

  it('asks what to do with a download library before deleting its owner', async () => {
    const id = await idOf('listener');
    expect((await call('GET', `/api/v1/admin/users/${id}/deletion-preview`)).json).toMatchObject({ has_download_library: true, track_count: 12 });
    expect((await call('DELETE', `/api/v1/admin/users/${id}`)).status).toBe(400);
    expect((await call('DELETE', `/api/v1/admin/users/${id}`, { download_library_action: 'transfer_to_admin' })).status).toBe(204);
    const newbie = await idOf('newbie');
    expect((await call('GET', `/api/v1/admin/users/${newbie}/deletion-preview`)).json).toEqual({ has_download_library: false });
    expect((await call('DELETE', `/api/v1/admin/users/${newbie}`)).status).toBe(204);
    expect((await users()).map((u) => u.username)).not.toContain('newbie');
  });
});

describe('what a member reaches', () => {
  beforeAll(async () => {
    kit.standin.reset({ accounts: 'admin' });
    admin = await kit.login();
  });

  it('only the libraries granted, in lists, single tracks and streams, until its sessions are revoked', async () => {
    const id = await idOf('listener');
    await call('DELETE', `/api/v1/admin/libraries/lib-music/permissions/${id}`);
    await call('PUT', `/api/v1/admin/libraries/lib-archive/permissions/${id}`, { role: 'view' });
    const member = await kit.login('listener', 'listener123');
    const as = (path: string) => kit.call('GET', path, { token: member });

    expect((await as('/api/v1/libraries')).json.libraries.map((l: { id: string }) => l.id)).toEqual(['lib-archive', 'lib-books']);
    const page = (await as('/api/v1/tracks?limit=500')).json;
    const archive = (await call('GET', '/api/v1/libraries')).json.libraries.find((l: { id: string }) => l.id === 'lib-archive');
    expect(page.total).toBe(archive.track_count);
    const all = (await call('GET', '/api/v1/tracks?limit=500')).json.tracks as { id: string }[];
    const mine = new Set((page.tracks as { id: string }[]).map((t) => t.id));
    const foreign = all.find((t) => !mine.has(t.id))!;
    expect((await as(`/api/v1/tracks/${foreign.id}`)).status).toBe(404);
    expect((await as(`/api/v1/tracks/${foreign.id}/stream`)).status).toBe(404);
    expect((await as(`/api/v1/tracks?library_id=lib-music`)).json.total).toBe(0);

    await call('POST', `/api/v1/admin/users/${id}/sessions/revoke`);
    expect((await as('/api/v1/auth/me')).status).toBe(401);
    expect((await as('/api/v1/libraries')).status).toBe(401);
    // the account itself stays usable
    expect(await kit.login('listener', 'listener123')).toBeTruthy();
  });

  it('the system log of the last hour names requests, never their bodies or tokens', async () => {
    await call('PUT', `/api/v1/admin/users/${await idOf('newbie')}/password`, { password: 'secret-reset-1' });
    const res = await fetch(`${kit.base}/api/v1/system/logs?hours=1`, { headers: { 'X-Tunebarn-Token': `Bearer ${admin}` } });
    const text = await res.text();
    expect(res.headers.get('content-type')).toMatch(/^text\/plain/);
    expect(text).toMatch(/path=\/api\/v1\/admin\/users\/[^/]+\/password status=204/);
    expect(text).not.toContain('secret-reset-1');
    expect(text).not.toContain(admin);
    expect((await kit.call('GET', '/api/v1/system/logs?hours=0', { token: admin })).status).toBe(400);
    expect((await kit.call('GET', '/api/v1/system/logs')).status).toBe(401);
  });
});

describe('event streams of ended sessions', () => {
  beforeAll(async () => {
    kit.standin.reset({ accounts: 'admin' });
    admin = await kit.login();
  });

  // Resolves once the server ends the stream; `open` stays true while it is still flowing.
  async function openStream(token: string) {
    const ctrl = new AbortController();
    const res = await fetch(`${kit.base}/api/v1/library/events?access_token=${token}`, { signal: ctrl.signal });
    const reader = res.body!.getReader();
    const state = { open: true, ended: Promise.resolve() };
    state.ended = (async () => {
      try {
        while (!(await reader.read()).done);
      } catch {
        // aborted by the test
      }
      state.open = false;
    })();
    return { state, abort: () => ctrl.abort() };
  }

  it('a stream stays open until its session is signed out, and only its own', async () => {
    const member = await kit.login('listener', 'listener123');
    const other = await kit.login('listener', 'listener123');
    const [mine, theirs, admins] = await Promise.all([openStream(member), openStream(other), openStream(admin)]);
    await kit.call('POST', '/api/v1/auth/logout', { token: member });
    await mine.state.ended;
    expect([theirs.state.open, admins.state.open]).toEqual([true, true]);

    await call('POST', `/api/v1/admin/users/${await idOf('listener')}/sessions/revoke`);
    await theirs.state.ended;
    expect(admins.state.open).toBe(true);
    expect((await call('POST', '/__standin/events', {})).json.delivered).toBe(1);
    admins.abort();
  });

  it.each([
    ['disabling the account', async (id: string) => call('PATCH', `/api/v1/admin/users/${id}`, { role: 'member', status: 'disabled' })],
    ['deleting the account', async (id: string) => call('DELETE', `/api/v1/admin/users/${id}`, { download_library_action: 'delete_downloads' })],
  ])('%s ends its streams', async (_, end) => {
    kit.standin.reset({ accounts: 'admin' });
    admin = await kit.login();
    const stream = await openStream(await kit.login('listener', 'listener123'));
    expect((await end(await idOf('listener'))).status).toBeLessThan(300);
    await stream.state.ended;
  });
});
