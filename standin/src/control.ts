import type { IncomingMessage } from 'node:http';
import { confirmQr } from './auth.js';
import { bodyText, HttpError, readJson, sendJson } from './http.js';
import { freshen } from './libadmin.js';
import { Router } from './router.js';
import type { AccountsPreset, State, StateOptions } from './state.js';

export interface LoggedRequest {
  time: string;
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  status?: number;
}

export interface FailRule {
  method?: string;
  path: string;
  status: number;
  body: unknown;
  remaining: number;
}

/** Test-only knobs that live beside the state and are cleared by a reset. */
export class Controls {
  log: LoggedRequest[] = [];
  placeholders = 0;
  failures: FailRule[] = [];

  record(req: IncomingMessage, url: URL): LoggedRequest {
    const headers: Record<string, string> = {};
    for (const [k, v] of Object.entries(req.headers)) if (v !== undefined) headers[k] = Array.isArray(v) ? v.join(', ') : v;
    const entry = { time: new Date().toISOString(), method: req.method ?? 'GET', path: url.pathname, query: Object.fromEntries(url.searchParams), headers };
    this.log.push(entry);
    if (this.log.length > 1000) this.log.splice(0, this.log.length - 1000);
    return entry;
  }

  takeFailure(method: string, path: string): FailRule | undefined {
    const i = this.failures.findIndex((f) => (!f.method || f.method === method) && (f.path.endsWith('*') ? path.startsWith(f.path.slice(0, -1)) : f.path === path));
    if (i < 0) return undefined;
    const rule = this.failures[i];
    if (--rule.remaining <= 0) this.failures.splice(i, 1);
    return rule;
  }
}

export interface ControlHost {
  controls: Controls;
  st: State;
  options: StateOptions;
  reset(opts: Partial<StateOptions>): void;
}

function count(v: unknown, fallback: number): number {
  const n = v === undefined ? fallback : Number(v);
  if (!Number.isInteger(n) || n < 0) throw new HttpError(400, 'invalid count');
  return n;
}

export function controlRouter(host: ControlHost): Router {
  const r = new Router();
  r.post('/__standin/reset', async ({ req, res }) => {
    const body = await readJson(req);
    const accounts = body.accounts ?? 'none';
    if (accounts !== 'none' && accounts !== 'admin') throw new HttpError(400, 'accounts must be "none" or "admin"');
    const opts: Partial<StateOptions> = { accounts: accounts as AccountsPreset };
    if (body.tracks !== undefined) opts.tracks = count(body.tracks, 0);
    if (body.seed !== undefined) opts.seed = count(body.seed, 0);
    if (body.onboarding !== undefined && typeof body.onboarding !== 'boolean') throw new HttpError(400, 'onboarding must be true or false');
    host.reset(opts);
    if (body.fresh === true) freshen(host.st);
    if (body.scan_step_ms !== undefined) host.st.scan.stepMs = count(body.scan_step_ms, 150);
    if (typeof body.onboarding === 'boolean') host.st.onboardingCompleted = body.onboarding;
    sendJson(res, 200, { ok: true, ...host.options, onboarding: host.st.onboardingCompleted });
  });

  r.post('/__standin/qr/confirm', async ({ req, res, st }) => {
    const body = await readJson(req);
    const username = bodyText(body, 'username') ?? [...st.accounts.values()].find((a) => a.role === 'admin')?.username;
    const a = username ? st.findAccount(username) : undefined;
    if (!a) throw new HttpError(404, 'account not found');
    const scanned = body.state === 'scanned';
    const info = confirmQr(st, bodyText(body, 'qr_token') ?? '', a);
    if (scanned) {
      // only mark as scanned: the ticket waits for a real confirmation
      const t = st.qr.get(info.poll_token)!;
      t.state = 'scanned';
      t.userId = undefined;
    }
    sendJson(res, 200, info);
  });

  r.post('/__standin/qr/expire', ({ res, st }) => {
    for (const t of st.qr.values()) t.expires = Date.now() - 1;
    sendJson(res, 200, { ok: true });
  });

  r.post('/__standin/events', async ({ req, res, st }) => {
    const body = await readJson(req);
    const event = bodyText(body, 'event') ?? 'library.updated';
    const delivered = st.events.emit(event, body.data ?? { reason: 'test' });
    sendJson(res, 200, { delivered });
  });

  r.get('/__standin/requests', ({ res, query }) => {
    const path = query.get('path');
    const list = host.controls.log.filter((e) => !path || e.path.startsWith(path));
    sendJson(res, 200, { requests: list });
  });
  r.delete('/__standin/requests', ({ res }) => {
    host.controls.log = [];
    sendJson(res, 200, { ok: true });
  });

  r.post('/__standin/placeholder', async ({ req, res }) => {
    const body = await readJson(req);
    host.controls.placeholders = count(body.count, 1);
    sendJson(res, 200, { remaining: host.controls.placeholders });
  });

  r.post('/__standin/fail', async ({ req, res }) => {
    const body = await readJson(req);
    const path = bodyText(body, 'path');
    const status = Number(body.status ?? 500);
    if (!path || !Number.isInteger(status) || status < 100 || status > 599) throw new HttpError(400, 'path and a valid status are required');
    host.controls.failures.push({ method: bodyText(body, 'method')?.toUpperCase(), path, status, body: body.body ?? { error: 'injected failure' }, remaining: count(body.count, 1) });
    sendJson(res, 200, { ok: true });
  });

  r.post('/__standin/playlist-ids', async ({ req, res, st }) => {
    const body = await readJson(req);
    const policy = body.policy;
    if (policy !== 'alternate' && policy !== 'adopt' && policy !== 'assign') throw new HttpError(400, 'policy must be "alternate", "adopt" or "assign"');
    st.playlistIds = policy;
    sendJson(res, 200, { policy });
  });

  r.get('/__standin/store', ({ res, st }) => {
    const users = [...st.accounts.values()].map((a) => ({ id: a.id, username: a.username, role: a.role, fnos_uid: a.fnos_uid ?? null }));
    sendJson(res, 200, {
      users,
      progress: Object.fromEntries(st.progress),
      listening_events: Object.fromEntries(st.listening),
      deleted_files: st.deletedFiles,
      collections: Object.fromEntries([...st.collections].map(([id, c]) => [id, { revision: c.revision, favorite_track_ids: c.favorites, playlists: c.playlists }])),
      sessions: st.sessions.size,
      event_clients: st.events.size,
    });
  });
  return r;
}
