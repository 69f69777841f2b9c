import { MIN_PASSWORD, USERNAME } from './auth.js';
import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin, userJson } from './session.js';
import type { Account, State } from './state.js';

export const MAX_USERS = 5;
const LEVELS = ['view', 'contribute', 'manage'] as const;

function account(st: State, id: string): Account {
  const a = st.accounts.get(id);
  if (!a) throw new HttpError(404, 'user not found');
  return a;
}

function activeAdmins(st: State): Account[] {
  return [...st.accounts.values()].filter((a) => a.role === 'admin' && a.status === 'active');
}

function revoke(st: State, a: Account): void {
  for (const [k, s] of st.sessions) if (s.userId === a.id) st.sessions.delete(k);
  for (const [k, m] of st.mediaTokens) if (m.userId === a.id) st.mediaTokens.delete(k);
  st.events.endWhere((owner) => owner.userId === a.id);
}

function setCapability(a: Account, cap: string, on: boolean): void {
  a.capabilities = a.capabilities.filter((c) => c !== cap);
  if (on) a.capabilities.push(cap);
}

function flag(body: Record<string, unknown>, key: string): boolean | undefined {
  if (!(key in body) || body[key] === undefined) return undefined;
  if (typeof body[key] !== 'boolean') throw new HttpError(400, `invalid ${key}`);
  return body[key] as boolean;
}

export function registerUsers(r: Router): void {
  r.get('/api/v1/admin/users', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { users: [...ctx.st.accounts.values()].map((a) => userJson(ctx.st, a)) });
  });

  r.post('/api/v1/admin/users', async (ctx) => {
    requireAdmin(ctx);
    const { st } = ctx;
    const body = await readJson(ctx.req);
    const username = typeof body.username === 'string' ? body.username.trim() : '';
    const password = typeof body.password === 'string' ? body.password : '';
    const role = body.role ?? 'member';
    if (role !== 'admin' && role !== 'member') throw new HttpError(400, 'invalid role');
    if (!USERNAME.test(username)) throw new HttpError(400, 'invalid username');
    if (password.length < MIN_PASSWORD) throw new HttpError(400, 'invalid password');
    // not 403: the client reads 401/403 as a refused session
    if (st.accounts.size >= MAX_USERS) throw new HttpError(409, 'user limit exceeded');
    if (st.findAccount(username)) throw new HttpError(409, 'username already exists');
    const a = st.addAccount({ username, password, role, must_change_password: true });
    sendJson(ctx.res, 201, { user: userJson(st, a) });
  });

  r.patch('/api/v1/admin/users/:id', async (ctx) => {
    const me = requireAdmin(ctx);
    const { st } = ctx;
    const a = account(st, ctx.params.id);
    const body = await readJson(ctx.req);
    const role = body.role ?? a.role;
    const status = body.status ?? a.status;
    if (role !== 'admin' && role !== 'member') throw new HttpError(400, 'invalid role');
    if (status !== 'active' && status !== 'disabled') throw new HttpError(400, 'invalid status');
    if (a === me && (role !== a.role || status !== a.status)) throw new HttpError(400, 'cannot change your own role or status');
    const stillAdmin = role === 'admin' && status === 'active';
    if (a.role === 'admin' && a.status === 'active' && !stillAdmin && activeAdmins(st).length <= 1) throw new HttpError(409, 'at least one active administrator is required');
    const music = flag(body, 'music_enabled');
    const books = flag(body, 'audiobook_enabled');
    const download = flag(body, 'music_download');
    a.role = role;
    a.status = status;
    if (music !== undefined) setCapability(a, 'music_disabled', !music);
    if (books !== undefined) setCapability(a, 'audiobook_disabled', !books);
    if (download !== undefined) setCapability(a, 'music_download', download);
    if (status === 'disabled') revoke(st, a);
    a.updated_at = new Date().toISOString();
    sendJson(ctx.res, 200, { user: userJson(st, a) });
  });

  r.get('/api/v1/admin/users/:id/deletion-preview', (ctx) => {
    requireAdmin(ctx);
    const a = account(ctx.st, ctx.params.id);
    const d = ctx.st.downloadLibraries.get(a.id);
    sendJson(ctx.res, 200, d ? { has_download_library: true, library_name: d.name, track_count: d.track_count, total_size_bytes: d.total_size_bytes, active_download_jobs: d.active_jobs } : { has_download_library: false });
  });

  r.delete('/api/v1/admin/users/:id', async (ctx) => {
    const me = requireAdmin(ctx);
    const { st } = ctx;
    const a = account(st, ctx.params.id);
    const body = await readJson(ctx.req);
    if (a === me) throw new HttpError(400, 'cannot delete yourself');
    if (a.role === 'admin' && a.status === 'active' && activeAdmins(st).length <= 1) throw new HttpError(409, 'at least one active administrator is required');
    const d = st.downloadLibraries.get(a.id);
    if (d) {
      const action = body.download_library_action;
      if (action !== 'transfer_to_admin' && action !== 'delete_downloads') throw new HttpError(400, 'download_library_action is required');
      if (d.active_jobs > 0) throw new HttpError(409, 'user has active download jobs');
      st.downloadLibraries.delete(a.id);
      if (action === 'transfer_to_admin') st.downloadLibraries.set(me.id, { ...d, name: `${d.name}（转交）` });
    }
    revoke(st, a);
    st.accounts.delete(a.id);
    st.collections.delete(a.id);
    st.progress.delete(a.id);
    st.listening.delete(a.id);
    st.hidden.delete(a.id);
    sendNoContent(ctx.res);
  });

  r.put('/api/v1/admin/users/:id/password', async (ctx) => {
    const me = requireAdmin(ctx);
    const a = account(ctx.st, ctx.params.id);
    const body = await readJson(ctx.req);
    if (typeof body.password !== 'string' || body.password.length < MIN_PASSWORD) throw new HttpError(400, 'invalid password');
    a.password = body.password;
    // a password set by someone else is an initial one
    a.must_change_password = a !== me;
    a.updated_at = new Date().toISOString();
    sendNoContent(ctx.res);
  });

  r.post('/api/v1/admin/users/:id/sessions/revoke', (ctx) => {
    requireAdmin(ctx);
    revoke(ctx.st, account(ctx.st, ctx.params.id));
    sendNoContent(ctx.res);
  });

  const lib = (ctx: Ctx) => {
    const l = ctx.st.library.libraries.find((x) => x.id === ctx.params.libraryId);
    if (!l) throw new HttpError(404, 'library not found');
    return l;
  };

  r.get('/api/v1/admin/libraries/:libraryId/permissions', (ctx) => {
    requireAdmin(ctx);
    const l = lib(ctx);
    const permissions = [...ctx.st.accounts.values()].flatMap((a) => {
      const role = a.role === 'member' ? a.libraries.get(l.id) : undefined;
      return role ? [{ library_id: l.id, user_id: a.id, role }] : [];
    });
    sendJson(ctx.res, 200, { permissions });
  });

  r.put('/api/v1/admin/libraries/:libraryId/permissions/:userId', async (ctx) => {
    requireAdmin(ctx);
    const l = lib(ctx);
    const a = account(ctx.st, ctx.params.userId);
    const body = await readJson(ctx.req);
    if (!(LEVELS as readonly unknown[]).includes(body.role)) throw new HttpError(400, 'invalid role');
    if (a.role === 'admin') throw new HttpError(400, 'administrators hold every library');
    a.libraries.set(l.id, body.role as (typeof LEVELS)[number]);
    sendJson(ctx.res, 200, { library_id: l.id, user_id: a.id, role: body.role });
  });

  r.delete('/api/v1/admin/libraries/:libraryId/permissions/:userId', (ctx) => {
    requireAdmin(ctx);
    const l = lib(ctx);
    account(ctx.st, ctx.params.userId).libraries.delete(l.id);
    sendNoContent(ctx.res);
  });
}
