import { mirrorFromMusic } from './companion.js';
import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import { hash32, rng, pick } from './random.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin, requireUser } from './session.js';
import type { Account, State } from './state.js';
import { songTitle, artistName, albumTitle } from './vocab.js';

export const KINDS = ['solara', 'sqmusic', 'gomusic', 'tunemysong', 'xiaoai_bridge', 'airplay_bridge', 'local_output'] as const;
type Kind = (typeof KINDS)[number];

export interface Plugin {
  id: string;
  kind: Kind;
  display_name: string;
  base_url: string;
  enabled: boolean;
  settings: Record<string, unknown>;
  credentials: Record<string, string>;
  health_status: string;
}

export interface DownloadJob {
  id: string;
  /** music downloads and audiobook chapter downloads share the queue */
  scope?: 'music' | 'audiobook';
  userId: string;
  plugin_id: string;
  track: Record<string, unknown>;
  quality: string;
  status: string;
  error_message: string;
  started: number;
  total_bytes: number;
}

const SOURCES: Partial<Record<Kind, { id: string; name: string }[]>> = {
  solara: [{ id: 'kuwo', name: '酷我音乐' }, { id: 'netease', name: '网易云音乐' }, { id: 'tencent', name: 'QQ 音乐' }],
  sqmusic: [{ id: 'kw', name: '酷我音乐' }, { id: 'wy', name: '网易云音乐' }, { id: 'tx', name: 'QQ 音乐' }],
};

export function pluginJson(p: Plugin) {
  const { credentials, ...rest } = p;
  return { ...rest, credential_configured: Object.values(credentials).some((v) => v !== '') };
}

function plugin(st: State, id: string): Plugin {
  const p = st.plugins.find((x) => x.id === id);
  if (!p) throw new HttpError(404, 'plugin not found');
  return p;
}

function baseUrl(v: unknown): string {
  if (v === undefined || v === null) return '';
  if (typeof v !== 'string') throw new HttpError(400, 'invalid base_url');
  const s = v.trim();
  if (!s) return '';
  try {
    const u = new URL(s);
    if (u.protocol !== 'http:' && u.protocol !== 'https:') throw new Error('scheme');
  } catch {
    throw new HttpError(400, 'invalid base_url');
  }
  return s.replace(/\/+$/, '');
}

function credentials(v: unknown): Record<string, string> | undefined {
  if (v === undefined || v === null) return undefined;
  if (typeof v !== 'object' || Array.isArray(v)) throw new HttpError(400, 'invalid credentials');
  const out: Record<string, string> = {};
  for (const [k, x] of Object.entries(v)) if (typeof x === 'string') out[k] = x;
  return out;
}

function canDownload(a: Account): boolean {
  return a.role === 'admin' || a.capabilities.includes('music_download');
}

/** A job moves on with time: queued, resolving, downloading, indexing, completed. */
export function jobJson(j: DownloadJob) {
  let status = j.status;
  let progress = status === 'completed' ? j.total_bytes : 0;
  if (status === 'queued') {
    const t = Date.now() - j.started;
    if (t > 6000) status = 'completed';
    else if (t > 5000) status = 'indexing';
    else if (t > 1500) status = 'downloading';
    else if (t > 600) status = 'resolving';
    progress = status === 'completed' || status === 'indexing' ? j.total_bytes : status === 'downloading' ? Math.round(((t - 1500) / 3500) * j.total_bytes) : 0;
    if (status === 'completed') j.status = 'completed';
  }
  return { id: j.id, status, plugin_id: j.plugin_id, track: j.track, quality: j.quality, error_message: j.error_message, progress_bytes: progress, total_bytes: j.total_bytes };
}

function enabledOfKinds(st: State, kinds: Kind[]) {
  return st.plugins.filter((p) => kinds.includes(p.kind) && p.enabled && p.base_url);
}

export function registerPlugins(r: Router): void {
  r.get('/api/v1/admin/providers', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { providers: ctx.st.plugins.map(pluginJson) });
  });

  r.post('/api/v1/admin/providers', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    if (!(KINDS as readonly unknown[]).includes(body.kind)) throw new HttpError(400, 'invalid kind');
    if (ctx.st.plugins.some((p) => p.kind === body.kind)) throw new HttpError(409, 'plugin already installed');
    const settings = body.settings && typeof body.settings === 'object' && !Array.isArray(body.settings) ? (body.settings as Record<string, unknown>) : {};
    const p: Plugin = {
      id: `plugin-${ctx.st.nextPluginId++}`,
      kind: body.kind as Kind,
      display_name: typeof body.display_name === 'string' && body.display_name.trim() ? body.display_name.trim() : String(body.kind),
      base_url: baseUrl(body.base_url),
      enabled: body.enabled === true,
      settings,
      credentials: credentials(body.credentials) ?? {},
      health_status: 'unknown',
    };
    ctx.st.plugins.push(p);
    mirrorFromMusic(ctx.st, p);
    sendJson(ctx.res, 201, pluginJson(p));
  });

  r.patch('/api/v1/admin/providers/:id', async (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    const body = await readJson(ctx.req);
    const pin = (credentials(body.credentials) ?? {}).access_token;
    if (p.kind === 'xiaoai_bridge' && pin && !/^\d{6}$/.test(pin)) throw new HttpError(400, 'access_token must be six digits');
    if ('display_name' in body && (typeof body.display_name !== 'string' || !body.display_name.trim())) throw new HttpError(400, 'invalid display_name');
    if ('enabled' in body && typeof body.enabled !== 'boolean') throw new HttpError(400, 'invalid enabled');
    if ('settings' in body && (!body.settings || typeof body.settings !== 'object' || Array.isArray(body.settings))) throw new HttpError(400, 'invalid settings');
    const base = 'base_url' in body ? baseUrl(body.base_url) : p.base_url;
    if ('display_name' in body) p.display_name = (body.display_name as string).trim();
    p.base_url = base;
    if ('enabled' in body) p.enabled = body.enabled as boolean;
    if ('settings' in body) p.settings = body.settings as Record<string, unknown>;
    const creds = credentials(body.credentials);
    if (creds) p.credentials = { ...p.credentials, ...creds };
    mirrorFromMusic(ctx.st, p);
    sendJson(ctx.res, 200, pluginJson(p));
  });

  r.delete('/api/v1/admin/providers/:id', (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    ctx.st.plugins.splice(ctx.st.plugins.indexOf(p), 1);
    mirrorFromMusic(ctx.st, p, true);
    sendNoContent(ctx.res);
  });

  r.post('/api/v1/admin/providers/:id/test', (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    p.health_status = !p.base_url ? 'unconfigured' : p.kind === 'xiaoai_bridge' && !p.credentials.access_token ? 'unauthorized' : 'healthy';
    mirrorFromMusic(ctx.st, p);
    sendJson(ctx.res, 200, { healthy: p.health_status === 'healthy', health_status: p.health_status });
  });

  r.get('/api/v1/admin/providers/:id/sources', (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    const sources = SOURCES[p.kind] ?? [];
    const raw = p.settings.sources ?? p.settings.source ?? (p.kind === 'sqmusic' ? 'kw' : 'kuwo');
    const selected = String(raw).split(',').map((s) => s.trim()).filter((s) => sources.some((x) => x.id === s));
    sendJson(ctx.res, 200, { sources, selected });
  });

  r.post('/api/v1/admin/providers/:id/sources/:sourceId/test', (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    if (!(SOURCES[p.kind] ?? []).some((s) => s.id === ctx.params.sourceId)) throw new HttpError(404, 'source not found');
    const slow = ctx.params.sourceId === 'tencent' || ctx.params.sourceId === 'tx';
    sendJson(ctx.res, 200, slow ? { healthy: false, error: 'source request timed out' } : { healthy: true, error: '' });
  });

  // music downloads
  const downloader = (ctx: Ctx): Account => {
    const a = requireUser(ctx);
    if (!canDownload(a)) throw new HttpError(403, 'music download is not allowed for this account', 'download_forbidden');
    return a;
  };

  r.get('/api/v1/download/providers', (ctx) => {
    downloader(ctx);
    sendJson(ctx.res, 200, { providers: enabledOfKinds(ctx.st, ['solara', 'sqmusic']).map((p) => ({ id: p.id, display_name: p.display_name })) });
  });

  r.get('/api/v1/download/search', (ctx) => {
    downloader(ctx);
    const q = (ctx.query.get('q') ?? '').trim();
    if (!q) throw new HttpError(400, 'query is required');
    const wanted = ctx.query.get('provider');
    const providers = enabledOfKinds(ctx.st, ['solara', 'sqmusic']).filter((p) => !wanted || p.id === wanted);
    if (wanted && providers.length === 0) throw new HttpError(404, 'provider not found');
    const page = Math.max(1, Number(ctx.query.get('page')) || 1);
    const tracks = providers.flatMap((p) => {
      const r = rng(hash32(`dl:${p.id}:${q}:${page}`, ctx.st.options.seed));
      const source = ctx.query.get('source') || String(p.settings.sources ?? p.settings.source ?? 'kuwo').split(',')[0];
      return Array.from({ length: 6 }, (_, i) => ({
        id: `${p.id}-${hash32(q + i + page).toString(36)}`,
        title: i === 0 ? q : `${q} ${songTitle(r).text}`,
        artist: artistName(r).text,
        album: albumTitle(r).text,
        cover_url: '',
        qualities: [{ id: '128k', label: '标准 128K' }, { id: '320k', label: '高品质 320K' }, { id: 'flac', label: '无损 FLAC' }].slice(0, 1 + (i % 3)),
        source: pick(r, [source, source, 'netease']),
        payload: { provider_plugin_id: p.id },
      }));
    });
    sendJson(ctx.res, 200, { tracks });
  });

  r.get('/api/v1/download/jobs', (ctx) => {
    const a = downloader(ctx);
    sendJson(ctx.res, 200, { jobs: ctx.st.downloads.filter((j) => j.userId === a.id && j.scope !== 'audiobook').map(jobJson) });
  });

  r.post('/api/v1/download/jobs', async (ctx) => {
    const a = downloader(ctx);
    const body = await readJson(ctx.req);
    const track = body.track;
    if (!track || typeof track !== 'object' || Array.isArray(track) || typeof (track as Record<string, unknown>).title !== 'string') throw new HttpError(400, 'invalid track');
    const pluginId = typeof body.plugin_id === 'string' ? body.plugin_id : '';
    if (!enabledOfKinds(ctx.st, ['solara', 'sqmusic']).some((p) => p.id === pluginId)) throw new HttpError(404, 'plugin not found');
    const title = (track as Record<string, unknown>).title as string;
    const j: DownloadJob = {
      id: `job-${ctx.st.nextJobId++}`,
      userId: a.id,
      plugin_id: pluginId,
      track: track as Record<string, unknown>,
      quality: typeof body.quality === 'string' ? body.quality : '',
      // a title asking for trouble fails, so the retry path can be tried
      status: /fail|失败/i.test(title) ? 'failed' : 'queued',
      error_message: /fail|失败/i.test(title) ? 'source returned no playable url' : '',
      started: Date.now(),
      total_bytes: 4_000_000 + (hash32(title) % 30_000_000),
    };
    ctx.st.downloads.unshift(j);
    sendJson(ctx.res, 201, jobJson(j));
  });

  const job = (ctx: Ctx, a: Account) => {
    const j = ctx.st.downloads.find((x) => x.id === ctx.params.id && x.userId === a.id && x.scope !== 'audiobook');
    if (!j) throw new HttpError(404, 'job not found');
    return j;
  };
  r.post('/api/v1/download/jobs/:id/cancel', (ctx) => {
    const j = job(ctx, downloader(ctx));
    if (jobJson(j).status === 'completed') throw new HttpError(409, 'job already finished');
    j.status = 'cancelled';
    sendJson(ctx.res, 200, jobJson(j));
  });
  r.post('/api/v1/download/jobs/:id/retry', (ctx) => {
    const j = job(ctx, downloader(ctx));
    if (!['failed', 'retryable', 'cancelled'].includes(j.status)) throw new HttpError(409, 'job cannot be retried');
    Object.assign(j, { status: 'queued', error_message: '', started: Date.now() });
    sendJson(ctx.res, 200, jobJson(j));
  });
  r.delete('/api/v1/download/jobs/:id', (ctx) => {
    const j = job(ctx, downloader(ctx));
    ctx.st.downloads.splice(ctx.st.downloads.indexOf(j), 1);
    sendNoContent(ctx.res);
  });
}
