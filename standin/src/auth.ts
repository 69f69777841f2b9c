import { bodyText, HttpError, readJson, sendJson, sendNoContent } from './http.js';
import type { Ctx, Router } from './router.js';
import { createSession, currentSessionToken, MEDIA_TOKEN_TTL_MS, newToken, requireUser, userJson } from './session.js';
import type { Account, State } from './state.js';

export const USERNAME = /^[A-Za-z0-9][A-Za-z0-9_.-]{2,31}$/;
/** The first administrator needs a long password; later passwords follow the client's 6. */
export const MIN_ADMIN_PASSWORD = 12;
export const MIN_PASSWORD = 6;
const QR_TTL_MS = 120_000;

/** Members get the alternative field names, administrators the usual ones. */
function sessionAnswer(st: State, a: Account, token: string): Record<string, unknown> {
  return a.role === 'admin' ? { token, user: userJson(st, a) } : { access_token: token, account: userJson(st, a) };
}

function header(ctx: Ctx, name: string): string | undefined {
  const v = ctx.req.headers[name];
  return Array.isArray(v) ? v[0] : v;
}

/** The platform identity the gateway forwarded, if any. */
export function fnosIdentity(ctx: Ctx): { uid: string; username?: string; admin: boolean } | undefined {
  const uid = (header(ctx, 'x-tunebarn-fnos-userid') ?? '').trim();
  if (!uid) return undefined;
  const username = (header(ctx, 'x-tunebarn-fnos-username') ?? '').trim() || undefined;
  const admin = /^(1|true|yes|y|on|admin)$/i.test((header(ctx, 'x-tunebarn-fnos-isadmin') ?? '').trim());
  return { uid, username, admin };
}

function mediaToken(ctx: Ctx): void {
  const a = requireUser(ctx);
  const token = newToken('tbm');
  const expires = Date.now() + MEDIA_TOKEN_TTL_MS;
  ctx.st.mediaTokens.set(token, { userId: a.id, session: currentSessionToken(ctx), expires });
  for (const [k, v] of ctx.st.mediaTokens) if (v.expires < Date.now()) ctx.st.mediaTokens.delete(k);
  sendJson(ctx.res, 200, { token, expires_at: new Date(expires).toISOString() });
}

function uniqueUsername(st: State, wanted: string): string {
  let base = wanted.replace(/[^A-Za-z0-9_.-]/g, '');
  if (!USERNAME.test(base)) base = 'fnos-admin';
  let name = base;
  for (let i = 2; st.findAccount(name); i++) name = `${base}${i}`;
  return name;
}

export function registerAuth(r: Router): void {
  r.get('/api/v1/auth/setup', ({ st, res }) => {
    const initialized = st.accounts.size > 0;
    sendJson(res, 200, { initialized, setup_required: !initialized });
  });

  r.post('/api/v1/auth/register', async ({ st, req, res }) => {
    const body = await readJson(req);
    if (st.accounts.size > 0) throw new HttpError(403, 'registration is closed');
    const username = bodyText(body, 'username')?.trim();
    const password = bodyText(body, 'password');
    if (username === undefined || password === undefined) throw new HttpError(400, 'invalid request body');
    if (!USERNAME.test(username)) throw new HttpError(400, 'invalid username');
    if (password.length < MIN_ADMIN_PASSWORD) throw new HttpError(400, 'invalid password');
    const a = st.addAccount({ username, password, role: 'admin' });
    sendJson(res, 201, { user: userJson(st, a) });
  });

  r.post('/api/v1/auth/login', async ({ st, req, res }) => {
    const body = await readJson(req);
    const username = bodyText(body, 'username')?.trim();
    const password = bodyText(body, 'password');
    if (username === undefined || password === undefined) throw new HttpError(400, 'invalid request body');
    const a = st.findAccount(username);
    if (!a || a.password !== password) throw new HttpError(401, 'invalid username or password');
    if (a.status !== 'active') throw new HttpError(403, 'account disabled', 'account_disabled');
    sendJson(res, 200, sessionAnswer(st, a, createSession(st, a)));
  });

  r.get('/api/v1/auth/me', (ctx) => {
    const a = requireUser(ctx);
    sendJson(ctx.res, 200, { user: userJson(ctx.st, a) });
  });

  r.post('/api/v1/auth/logout', (ctx) => {
    requireUser(ctx);
    const token = currentSessionToken(ctx);
    ctx.st.sessions.delete(token);
    for (const [k, v] of ctx.st.mediaTokens) if (v.session === token) ctx.st.mediaTokens.delete(k);
    ctx.st.events.endWhere((owner) => owner.session === token);
    sendNoContent(ctx.res);
  });

  r.put('/api/v1/auth/password', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    const password = bodyText(body, 'password');
    if (password === undefined) throw new HttpError(400, 'invalid request body');
    if (password.length < MIN_PASSWORD) throw new HttpError(400, 'invalid password');
    a.password = password;
    a.must_change_password = false;
    a.updated_at = new Date().toISOString();
    sendJson(ctx.res, 200, { user: userJson(ctx.st, a) });
  });

  r.get('/api/v1/auth/media-access', mediaToken);
  r.get('/api/v1/auth/media-token', mediaToken);

  // QR sign-in: the web page creates a ticket and polls; a signed-in client confirms it.
  r.post('/api/v1/auth/qr/sessions', ({ st, req, res }) => {
    const ticket = { qr_token: newToken('qr'), poll_token: newToken('poll'), expires: Date.now() + QR_TTL_MS, state: 'pending' as const };
    st.qr.set(ticket.poll_token, ticket);
    const host = req.headers['x-forwarded-host'] ?? req.headers.host ?? '127.0.0.1';
    const proto = req.headers['x-forwarded-proto'] ?? 'http';
    sendJson(res, 201, {
      qr_token: ticket.qr_token,
      poll_token: ticket.poll_token,
      target: { server_name: 'Tunebarn 琴坞（开发替身）', server_url: `${proto}://${host}` },
      expires_at: new Date(ticket.expires).toISOString(),
    });
  });

  r.get('/api/v1/auth/qr/status', ({ st, query, res }) => {
    const t = st.qr.get(query.get('poll_token') ?? '');
    if (!t) throw new HttpError(404, 'qr session not found');
    const state = t.state !== 'consumed' && t.expires < Date.now() ? 'expired' : t.state;
    sendJson(res, 200, { state, expires_at: new Date(t.expires).toISOString() });
  });

  r.post('/api/v1/auth/qr/confirm', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    confirmQr(ctx.st, bodyText(body, 'qr_token') ?? '', a);
    sendNoContent(ctx.res);
  });

  r.post('/api/v1/auth/qr/exchange', async ({ st, req, res }) => {
    const body = await readJson(req);
    const t = st.qr.get(bodyText(body, 'poll_token') ?? '');
    if (!t) throw new HttpError(404, 'qr session not found');
    if (t.expires < Date.now()) throw new HttpError(410, 'qr session expired');
    if (t.state === 'consumed') throw new HttpError(409, 'qr session already used');
    if (t.state !== 'confirmed' || !t.userId) throw new HttpError(409, 'qr session not confirmed');
    const a = st.accounts.get(t.userId);
    if (!a || a.status !== 'active') throw new HttpError(403, 'account disabled', 'account_disabled');
    t.state = 'consumed';
    sendJson(res, 200, sessionAnswer(st, a, createSession(st, a)));
  });

  // fnOS platform sign-in, driven by the identity headers the gateway sets.
  r.get('/api/v1/auth/fnos/config', (ctx) => {
    sendJson(ctx.res, 200, { enabled: true, gateway: fnosIdentity(ctx) !== undefined });
  });

  r.post('/api/v1/auth/fnos/gateway-login', (ctx) => {
    const id = fnosIdentity(ctx);
    if (!id) throw new HttpError(400, 'fnos identity headers missing', 'fnos_identity_missing');
    const { st } = ctx;
    let a = [...st.accounts.values()].find((x) => x.fnos_uid === id.uid);
    if (!a) {
      if (st.accounts.size > 0) throw new HttpError(403, 'fnos account is not bound', 'fnos_not_bound');
      if (!id.admin) throw new HttpError(403, 'first administrator must be an fnos administrator', 'fnos_first_admin_required');
      a = st.addAccount({ username: uniqueUsername(st, id.username ?? ''), password: newToken('pw'), role: 'admin', display_name: id.username, fnos_uid: id.uid });
    }
    if (a.status !== 'active') throw new HttpError(403, 'account disabled', 'account_disabled');
    sendJson(ctx.res, 200, sessionAnswer(st, a, createSession(st, a)));
  });

  r.post('/api/v1/auth/fnos/bind', (ctx) => {
    const a = requireUser(ctx);
    const id = fnosIdentity(ctx);
    if (!id) throw new HttpError(400, 'fnos identity headers missing', 'fnos_identity_missing');
    const other = [...ctx.st.accounts.values()].find((x) => x.fnos_uid === id.uid && x !== a);
    if (other) throw new HttpError(409, 'fnos account already bound to another user', 'fnos_already_bound');
    a.fnos_uid = id.uid;
    a.updated_at = new Date().toISOString();
    sendJson(ctx.res, 200, { user: userJson(ctx.st, a) });
  });

  r.post('/api/v1/auth/fnos/unbind', (ctx) => {
    const a = requireUser(ctx);
    a.fnos_uid = undefined;
    a.updated_at = new Date().toISOString();
    sendJson(ctx.res, 200, { user: userJson(ctx.st, a) });
  });
}

/** Marks a ticket confirmed by an account; an empty token picks the newest pending ticket. */
export function confirmQr(st: State, qrToken: string, a: Account): QrInfo {
  let ticket: import('./state.js').QrTicket | undefined;
  for (const t of st.qr.values()) {
    if (qrToken ? t.qr_token === qrToken : t.state === 'pending' || t.state === 'scanned') ticket = t;
  }
  if (!ticket) throw new HttpError(404, 'qr session not found');
  if (ticket.expires < Date.now()) throw new HttpError(410, 'qr session expired');
  if (ticket.state === 'consumed') throw new HttpError(409, 'qr session already used');
  ticket.state = 'confirmed';
  ticket.userId = a.id;
  return { qr_token: ticket.qr_token, poll_token: ticket.poll_token, username: a.username };
}

export interface QrInfo {
  qr_token: string;
  poll_token: string;
  username: string;
}
