import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { registerAuth } from './auth.js';
import { controlRouter, Controls } from './control.js';
import { HttpError, sendError, sendJson } from './http.js';
import { requireUser } from './session.js';
import { registerMedia } from './media.js';
import { Router, type Ctx } from './router.js';
import { State, type StateOptions } from './state.js';
import { registerSystem } from './system.js';
import { registerTracks } from './tracks.js';
import { registerUsers } from './users.js';
import { registerScrape } from './scrape.js';
import { registerSources } from './sources.js';
import { registerPlugins } from './plugins.js';
import { registerImports } from './imports.js';
import { registerBatches } from './batchroutes.js';
import { registerCollections } from './collections.js';
import { registerDiscovery } from './discovery.js';
import { registerBrowse } from './browse.js';
import { registerBooks } from './bookroutes.js';
import { registerAudiobookPlugins } from './abplugins.js';
import { registerCast } from './cast.js';
import { registerHidden } from './hidden.js';
import { registerLibraryAdmin } from './libadmin.js';

export const DEFAULT_OPTIONS: StateOptions = { tracks: 300, seed: 1, accounts: 'none' };

const PLACEHOLDER = 'Service is starting, please retry in a moment.\n';

function buildApi(): Router {
  const r = new Router();
  registerSystem(r);
  registerAuth(r);
  registerMedia(r);
  registerBatches(r);
  registerScrape(r);
  registerTracks(r);
  registerDiscovery(r);
  registerCollections(r);
  registerHidden(r);
  registerBrowse(r);
  registerUsers(r);
  registerCast(r);
  registerSources(r);
  registerPlugins(r);
  registerImports(r);
  registerBooks(r);
  registerAudiobookPlugins(r);
  registerLibraryAdmin(r);
  return r;
}

export class Standin {
  readonly server: Server;
  readonly controls = new Controls();
  options: StateOptions;
  st: State;
  private api = buildApi().get('/api/v1/system/logs', (ctx) => this.systemLogs(ctx));
  private control = controlRouter(this);

  constructor(options: Partial<StateOptions> = {}) {
    this.options = { ...DEFAULT_OPTIONS, ...options };
    this.st = State.seeded(this.options);
    this.server = createServer((req, res) => void this.handle(req, res));
    this.server.keepAliveTimeout = 30_000;
  }

  /** Fresh seeded state; track count and seed persist unless given. */
  reset(opts: Partial<StateOptions>): void {
    this.st.close();
    this.options = { ...this.options, accounts: 'none', ...opts };
    this.st = State.seeded(this.options);
    this.controls.log = [];
    this.controls.placeholders = 0;
    this.controls.failures = [];
  }

  listen(port: number, host: string): Promise<AddressInfo> {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, host, () => resolve(this.server.address() as AddressInfo));
    });
  }

  close(): Promise<void> {
    this.st.close();
    return new Promise((resolve) => {
      this.server.close(() => resolve());
      this.server.closeAllConnections();
    });
  }

  /** The recent request log as the plain-text server log the client exports. */
  private systemLogs(ctx: Ctx): void {
    requireUser(ctx);
    const raw = ctx.query.get('hours');
    const hours = raw === null || raw === '' ? 1 : Number(raw);
    if (!Number.isFinite(hours) || hours <= 0 || hours > 168) throw new HttpError(400, 'invalid hours');
    const since = Date.now() - hours * 3600_000;
    const lines = this.controls.log
      .filter((e) => Date.parse(e.time) >= since)
      .map((e) => `${e.time} INFO request method=${e.method} path=${e.path} status=${e.status ?? '-'}`);
    const text = [`${new Date().toISOString()} INFO standin log export hours=${hours}`, ...lines].join('\n') + '\n';
    ctx.res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), 'Cache-Control': 'no-store' });
    ctx.res.end(text);
  }

  private async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    let url: URL;
    try {
      url = new URL(req.url ?? '/', 'http://standin.invalid');
    } catch {
      sendJson(res, 400, { error: 'invalid request target' });
      return;
    }
    const method = req.method ?? 'GET';
    const isControl = url.pathname.startsWith('/__standin/');
    const router = isControl ? this.control : this.api;
    if (!isControl) {
      const entry = this.controls.record(req, url);
      res.on('finish', () => (entry.status = res.statusCode));
      const backend = url.pathname === '/healthz' || url.pathname === '/api' || url.pathname.startsWith('/api/');
      if (backend && this.controls.placeholders > 0) {
        this.controls.placeholders--;
        req.resume();
        res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(PLACEHOLDER) });
        res.end(PLACEHOLDER);
        return;
      }
      const fail = this.controls.takeFailure(method, url.pathname);
      if (fail) {
        req.resume();
        if (typeof fail.body === 'string') {
          res.writeHead(fail.status, { 'Content-Type': 'text/plain; charset=utf-8' });
          res.end(fail.body);
        } else sendJson(res, fail.status, fail.body);
        return;
      }
    }
    const match = router.match(method, url.pathname);
    try {
      if (match === 'none') throw new HttpError(404, 'not found');
      if (match === 'method') throw new HttpError(405, 'method not allowed');
      const ctx: Ctx = { req, res, url, query: url.searchParams, params: match.params, st: this.st };
      await match.handler(ctx);
    } catch (err) {
      if (res.headersSent) {
        res.destroy();
        return;
      }
      req.resume();
      if (err instanceof HttpError) sendError(res, err);
      else {
        console.error('standin: handler failed:', err);
        sendJson(res, 500, { error: 'internal server error' });
      }
    }
  }
}
