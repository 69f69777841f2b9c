import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import type { Router } from './router.js';
import { requireAdmin } from './session.js';
import type { State } from './state.js';

export interface ScrapeSource {
  name: string;
  enabled: boolean;
  search_host: string;
  has_lyrics: boolean;
  confidence_scorer: string;
}

const PORTS = [19001, 20001, 20100, 20105, 20110];

function httpUrl(v: unknown): URL | undefined {
  if (typeof v !== 'string') return undefined;
  try {
    const u = new URL(v.replace(/\{(query|limit|id)\}/g, 'x'));
    return u.protocol === 'http:' || u.protocol === 'https:' ? u : undefined;
  } catch {
    return undefined;
  }
}

/** Validates an imported source document; nothing is stored unless every source is sound. */
function parseDocument(body: Record<string, unknown>): ScrapeSource[] {
  if (!Number.isInteger(body.version) || (body.version as number) < 1) throw new HttpError(400, 'invalid source document: version');
  if (!Array.isArray(body.sources) || body.sources.length === 0) throw new HttpError(400, 'invalid source document: sources');
  const seen = new Set<string>();
  return body.sources.map((raw, i) => {
    const s = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
    const name = typeof s.name === 'string' ? s.name.trim() : '';
    if (!name || seen.has(name)) throw new HttpError(400, `invalid source ${i + 1}: name`);
    seen.add(name);
    const search = (s.search ?? {}) as Record<string, unknown>;
    const url = httpUrl(search.url);
    if (!url) throw new HttpError(400, `invalid source ${name}: search.url`);
    if (!search.response_mapping || typeof search.response_mapping !== 'object') throw new HttpError(400, `invalid source ${name}: search.response_mapping`);
    const lyrics = s.lyrics as Record<string, unknown> | undefined;
    if (lyrics !== undefined && !httpUrl(lyrics?.url)) throw new HttpError(400, `invalid source ${name}: lyrics.url`);
    return { name, enabled: s.enabled === true, search_host: url.host, has_lyrics: lyrics !== undefined, confidence_scorer: typeof s.confidence_scorer === 'string' ? s.confidence_scorer : '' };
  });
}

export function discoveryJson(st: State) {
  const d = st.discovery;
  return {
    udp_enabled: d.udp_enabled,
    ssdp_enabled: d.ssdp_enabled,
    preferred_port: null,
    active_probe_port: d.udp_enabled ? PORTS[1] : 0,
    candidate_ports: PORTS,
    probed_ports: d.udp_enabled ? PORTS.slice(0, 2) : [],
    port_in_use: d.udp_enabled ? [PORTS[0]] : [],
    message: d.udp_enabled ? `端口 ${PORTS[0]} 已被占用，已改用 ${PORTS[1]}` : '',
  };
}

export function registerSources(r: Router): void {
  r.get('/api/v1/admin/scrape-sources', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { sources: ctx.st.scrapeSources });
  });

  r.post('/api/v1/admin/scrape-sources/import', async (ctx) => {
    requireAdmin(ctx);
    const incoming = parseDocument(await readJson(ctx.req));
    const list = ctx.st.scrapeSources.filter((s) => !incoming.some((n) => n.name === s.name));
    ctx.st.scrapeSources = [...list, ...incoming];
    sendJson(ctx.res, 200, { sources: ctx.st.scrapeSources });
  });

  r.delete('/api/v1/admin/scrape-sources/:name', (ctx) => {
    requireAdmin(ctx);
    const before = ctx.st.scrapeSources.length;
    ctx.st.scrapeSources = ctx.st.scrapeSources.filter((s) => s.name !== ctx.params.name);
    if (ctx.st.scrapeSources.length === before) throw new HttpError(404, 'source not found');
    sendNoContent(ctx.res);
  });

  r.get('/api/v1/admin/discovery', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, discoveryJson(ctx.st));
  });

  r.put('/api/v1/admin/discovery', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    const keys = Object.keys(body).filter((k) => k === 'udp_enabled' || k === 'ssdp_enabled');
    if (keys.length !== 1 || typeof body[keys[0]] !== 'boolean') throw new HttpError(400, 'invalid request body');
    ctx.st.discovery[keys[0] as 'udp_enabled' | 'ssdp_enabled'] = body[keys[0]] as boolean;
    sendJson(ctx.res, 200, discoveryJson(ctx.st));
  });
}
