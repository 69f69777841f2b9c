import { randomBytes } from 'node:crypto';
import type { Ctx } from './router.js';
import { HttpError } from './http.js';
import type { Account, State } from './state.js';

export const SESSION_TTL_MS = 30 * 24 * 3600_000;
export const MEDIA_TOKEN_TTL_MS = 10 * 60_000;

export function newToken(prefix: string): string {
  return `${prefix}_${randomBytes(24).toString('base64url')}`;
}

export function createSession(st: State, a: Account): string {
  const token = newToken('tbs');
  st.sessions.set(token, { userId: a.id, created: Date.now() });
  return token;
}

function headerToken(ctx: Ctx): string {
  const raw = ctx.req.headers['x-tunebarn-token'];
  const v = (Array.isArray(raw) ? raw[0] : raw ?? '').trim();
  return v.replace(/^Bearer\s+/i, '').trim();
}

function sessionAccount(st: State, token: string): Account | undefined {
  const s = token ? st.sessions.get(token) : undefined;
  if (!s) return undefined;
  if (Date.now() - s.created > SESSION_TTL_MS) {
    st.sessions.delete(token);
    return undefined;
  }
  const a = st.accounts.get(s.userId);
  return a && a.status === 'active' ? a : undefined;
}

/** The signed-in account from the token header; a media URL may carry it as `access_token` instead. */
export function currentAccount(ctx: Ctx, allowQuery = false): Account | undefined {
  const token = headerToken(ctx);
  if (token) return sessionAccount(ctx.st, token);
  if (!allowQuery) return undefined;
  const q = (ctx.query.get('access_token') ?? '').trim();
  if (!q) return undefined;
  const m = ctx.st.mediaTokens.get(q);
  if (m) {
    if (m.expires < Date.now() || !ctx.st.sessions.has(m.session)) return undefined;
    const a = ctx.st.accounts.get(m.userId);
    return a && a.status === 'active' ? a : undefined;
  }
  return sessionAccount(ctx.st, q);
}

export function currentSessionToken(ctx: Ctx): string {
  return headerToken(ctx);
}

/** The session behind a request that may carry its token in the URL (media token or session token). */
export function urlSessionToken(ctx: Ctx): string {
  const token = headerToken(ctx);
  if (token) return token;
  const q = (ctx.query.get('access_token') ?? '').trim();
  return ctx.st.mediaTokens.get(q)?.session ?? q;
}

export function requireUser(ctx: Ctx, allowQuery = false): Account {
  const a = currentAccount(ctx, allowQuery);
  if (!a) throw new HttpError(401, 'unauthorized', 'unauthorized');
  return a;
}

export function requireAdmin(ctx: Ctx): Account {
  const a = requireUser(ctx);
  if (a.role !== 'admin') throw new HttpError(403, 'administrator required', 'forbidden');
  return a;
}

export function userJson(st: State, a: Account): Record<string, unknown> {
  const libs = st.library.libraries
    .filter((l) => a.role === 'admin' || a.libraries.has(l.id))
    .map((l) => ({ id: l.id, name: l.name, kind: l.kind, permission: st.permission(a, l.id) ?? 'view', ...st.libraryTotals(l.id) }));
  const o: Record<string, unknown> = {
    id: a.id,
    username: a.username,
    role: a.role,
    status: a.status,
    capabilities: a.capabilities,
    libraries: libs,
    created_at: a.created_at,
    updated_at: a.updated_at,
  };
  if (a.display_name) o.display_name = a.display_name;
  if (a.fnos_uid) o.fnos_uid = a.fnos_uid;
  if (a.must_change_password) o.must_change_password = true;
  return o;
}
