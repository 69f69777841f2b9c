import { requireAudiobook } from './bookroutes.js';
import { mirrorFromAudiobook } from './companion.js';
import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import { jobJson, type DownloadJob } from './plugins.js';
import { hash32, intBetween, pick, rng } from './random.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin } from './session.js';
import type { Account, State } from './state.js';
import { artistName } from './vocab.js';

export const AB_ADAPTERS = ['xiaoai_bridge', 'airplay_bridge', 'local_output', 'sqmusic', 'douban', 'ximalaya'] as const;
export type AbAdapter = (typeof AB_ADAPTERS)[number];

export interface AbPlugin {
  id: string;
  display_name: string;
  base_url: string;
  enabled: boolean;
  settings: Record<string, unknown>;
  adapter: AbAdapter;
  credentials: Record<string, string>;
  health_status: string;
}

function adapterOf(body: Record<string, unknown>, fallback: AbAdapter = 'ximalaya'): AbAdapter {
  const s = body.settings as Record<string, unknown> | undefined;
  const v = body.adapter ?? s?.adapter;
  return (AB_ADAPTERS as readonly unknown[]).includes(v) ? (v as AbAdapter) : fallback;
}

function json(p: AbPlugin) {
  const { credentials, ...rest } = p;
  return { ...rest, kind: 'audiobook', credential_configured: Object.values(credentials).some((v) => v !== '') };
}

function plugin(st: State, id: string): AbPlugin {
  const p = st.abPlugins.find((x) => x.id === id);
  if (!p) throw new HttpError(404, 'plugin not found');
  return p;
}

function url(v: unknown): string {
  const s = typeof v === 'string' ? v.trim() : '';
  if (!s) return '';
  try {
    const u = new URL(s);
    if (u.protocol !== 'http:' && u.protocol !== 'https:') throw new Error('scheme');
  } catch {
    throw new HttpError(400, 'invalid base_url');
  }
  return s.replace(/\/+$/, '');
}

/** Applies a change to a copy first, so a refused change leaves the plugin as it was. */
function apply(target: AbPlugin, body: Record<string, unknown>): void {
  const p: AbPlugin = { ...target, settings: { ...target.settings }, credentials: { ...target.credentials } };
  if ('display_name' in body) {
    if (typeof body.display_name !== 'string' || !body.display_name.trim()) throw new HttpError(400, 'invalid display_name');
    p.display_name = body.display_name.trim();
  }
  if ('base_url' in body) p.base_url = url(body.base_url);
  if ('enabled' in body) {
    if (typeof body.enabled !== 'boolean') throw new HttpError(400, 'invalid enabled');
    p.enabled = body.enabled;
  }
  if ('settings' in body) {
    if (!body.settings || typeof body.settings !== 'object' || Array.isArray(body.settings)) throw new HttpError(400, 'invalid settings');
    p.settings = body.settings as Record<string, unknown>;
  }
  if (body.credentials && typeof body.credentials === 'object') {
    for (const [k, v] of Object.entries(body.credentials)) if (typeof v === 'string') p.credentials[k] = v;
  }
  if (p.adapter === 'xiaoai_bridge' && p.credentials.access_token && !/^\d{6}$/.test(p.credentials.access_token)) throw new HttpError(400, 'access_token must be six digits');
  Object.assign(target, p);
}

const downloadable = (st: State) => st.abPlugins.filter((p) => (p.adapter === 'ximalaya' || p.adapter === 'sqmusic') && p.enabled && p.base_url);

export function registerAudiobookPlugins(r: Router): void {
  const P = '/api/v1/admin/audiobook/providers';
  r.get(P, (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { providers: ctx.st.abPlugins.map(json) });
  });
  r.post(P, async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    const adapter = adapterOf(body);
    if (ctx.st.abPlugins.some((p) => p.adapter === adapter)) throw new HttpError(409, 'plugin already installed');
    const p: AbPlugin = { id: `abplugin-${ctx.st.nextPluginId++}`, display_name: adapter, base_url: '', enabled: false, settings: { adapter }, adapter, credentials: {}, health_status: 'unknown' };
    apply(p, body);
    if (adapter === 'douban') p.base_url = '';
    ctx.st.abPlugins.push(p);
    mirrorFromAudiobook(ctx.st, p);
    sendJson(ctx.res, 201, json(p));
  });
  r.patch(`${P}/:id`, async (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    apply(p, await readJson(ctx.req));
    mirrorFromAudiobook(ctx.st, p);
    sendJson(ctx.res, 200, json(p));
  });
  r.delete(`${P}/:id`, (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    ctx.st.abPlugins.splice(ctx.st.abPlugins.indexOf(p), 1);
    mirrorFromAudiobook(ctx.st, p, true);
    sendNoContent(ctx.res);
  });
  r.post(`${P}/:id/test`, (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    p.health_status = p.adapter === 'douban' || p.base_url ? 'healthy' : 'unconfigured';
    mirrorFromAudiobook(ctx.st, p);
    sendJson(ctx.res, 200, { healthy: p.health_status === 'healthy', health_status: p.health_status });
  });

  // metadata scraping of books
  r.get(`${P}/:id/search`, (ctx) => {
    requireAdmin(ctx);
    const p = plugin(ctx.st, ctx.params.id);
    if (!p.enabled) throw new HttpError(409, 'plugin is disabled');
    const query = (ctx.query.get('query') ?? '').trim();
    if (!query) throw new HttpError(400, 'query is required');
    const author = (ctx.query.get('author') ?? '').trim();
    const g = rng(hash32(`abscrape:${p.id}:${query}:${author}`, ctx.st.options.seed));
    const matches = Array.from({ length: 4 }, (_, i) => ({
      title: i === 0 ? query : `${query}（${pick(g, ['精编版', '广播剧', '全本', '导读'])}）`,
      author: author || artistName(g).text,
      narrator: pick(g, ['冯雪松', '王明军', '艾宝良']),
      confidence: Math.round((0.95 - i * 0.15) * 100) / 100,
      publishedYear: intBetween(g, 1980, 2024),
      series: i === 1 ? [`${query} 系列`] : [],
      genres: [pick(g, ['科幻', '历史', '悬疑', '文学'])],
      tags: ['有声书', pick(g, ['经典', '热门', '完结'])],
      description: `${query} 的简介（来自 ${p.display_name}）。`,
      cover_url: '',
      reasons: i === 0 ? ['书名完全一致', ...(author ? ['作者一致'] : [])] : ['书名相近'],
    }));
    sendJson(ctx.res, 200, { matches });
  });

  r.post('/api/v1/admin/books/:bookId/metadata/scrape', async (ctx) => {
    requireAdmin(ctx);
    const b = ctx.st.books.find((x) => x.id === ctx.params.bookId);
    if (!b) throw new HttpError(404, 'book not found');
    const c = await readJson(ctx.req);
    if (typeof c.title !== 'string' || !c.title.trim()) throw new HttpError(400, 'candidate title is required');
    const text = (v: unknown) => (typeof v === 'string' ? v.trim() : undefined);
    const list = (v: unknown) => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
    b.title = c.title.trim();
    b.author = text(c.author) ?? b.author;
    b.narrator = text(c.narrator) ?? b.narrator;
    b.description = text(c.description) ?? b.description;
    const year = Number(c.publishedYear ?? c.year);
    if (Number.isInteger(year) && year > 0) b.year = year;
    if (list(c.genres)[0]) b.genre = list(c.genres)[0];
    if (list(c.tags).length) b.tags = list(c.tags).join(',');
    const series = list(c.series)[0];
    if (series) b.series = { id: b.series?.id ?? `series-${b.id}`, title: series, index: b.series?.index ?? 1 };
    if (text(c.cover_url) || text(c.cover)) b.cover_source = 'scraped';
    b.manual_corrected = true;
    b.updated_at = new Date().toISOString();
    ctx.st.events.emit('library.updated', { reason: 'book-scraped', book_id: b.id });
    const { series: _s, chapters, ...rest } = b;
    void _s;
    sendJson(ctx.res, 200, { book: { ...rest, chapter_count: chapters.length, total_duration_ms: chapters.reduce((s, x) => s + x.duration_ms, 0), source_kind: 'audio' } });
  });

  // audiobook downloads
  const downloader = (ctx: Ctx): Account => {
    const a = requireAudiobook(ctx);
    if (a.role !== 'admin' && !a.capabilities.includes('audiobook_download')) throw new HttpError(403, 'audiobook download is not allowed for this account', 'download_forbidden');
    return a;
  };
  const D = '/api/v1/audiobooks/download';
  r.get(`${D}/providers`, (ctx) => {
    downloader(ctx);
    sendJson(ctx.res, 200, { providers: downloadable(ctx.st).map((p) => ({ id: p.id, display_name: p.display_name })) });
  });
  r.get(`${D}/search`, (ctx) => {
    downloader(ctx);
    const q = (ctx.query.get('q') ?? '').trim();
    if (!q) throw new HttpError(400, 'query is required');
    const wanted = ctx.query.get('provider');
    const providers = downloadable(ctx.st).filter((p) => !wanted || p.id === wanted);
    if (wanted && !providers.length) throw new HttpError(404, 'provider not found');
    const page = Math.max(1, Number(ctx.query.get('page')) || 1);
    const pageSize = Math.min(50, Math.max(1, Number(ctx.query.get('page_size')) || 20));
    const books = providers.flatMap((p) => {
      const g = rng(hash32(`abdl:${p.id}:${q}:${page}`, ctx.st.options.seed));
      return Array.from({ length: Math.min(pageSize, 5) }, (_, i) => ({
        id: `${p.id}-${hash32(`${q}:${page}:${i}`).toString(36)}`,
        title: i === 0 ? q : `${q} ${i + 1}`,
        author: artistName(g).text,
        description: `${q} 有声版`,
        cover_url: '',
        chapter_count: intBetween(g, 4, 30),
        source: p.adapter === 'sqmusic' ? 'sqmusic' : pick(g, ['xm', 'lr', 'ys']),
        payload: { provider_plugin_id: p.id },
      }));
    });
    sendJson(ctx.res, 200, { books, page, page_size: pageSize });
  });
  r.get(`${D}/books/:bookId/chapters`, (ctx) => {
    downloader(ctx);
    const n = 4 + (hash32(ctx.params.bookId) % 12);
    sendJson(ctx.res, 200, {
      book_id: ctx.params.bookId,
      chapters: Array.from({ length: n }, (_, i) => ({ id: `${ctx.params.bookId}-c${i + 1}`, title: `第${i + 1}集`, qualities: [{ id: '64k', label: '标准' }, { id: '128k', label: '高品质' }], payload: { index: i } })),
    });
  });
  r.get(`${D}/jobs`, (ctx) => {
    const a = downloader(ctx);
    sendJson(ctx.res, 200, { jobs: ctx.st.downloads.filter((j) => j.userId === a.id && j.scope === 'audiobook').map(jobJson) });
  });
  r.post(`${D}/jobs`, async (ctx) => {
    const a = downloader(ctx);
    const body = await readJson(ctx.req);
    const provider = downloadable(ctx.st).find((p) => p.id === body.provider_id);
    if (!provider) throw new HttpError(404, 'provider not found');
    const bookTitle = typeof body.book_title === 'string' && body.book_title.trim() ? body.book_title.trim() : '';
    if (!bookTitle || !Array.isArray(body.chapters) || body.chapters.length === 0) throw new HttpError(400, 'invalid request body');
    const jobs = (body.chapters as Record<string, unknown>[]).map((c) => {
      const title = typeof c?.title === 'string' ? c.title : '未命名章节';
      const j: DownloadJob = {
        id: `job-${ctx.st.nextJobId++}`,
        scope: 'audiobook',
        userId: a.id,
        plugin_id: provider.id,
        track: { title, album: bookTitle, payload: { book_title: bookTitle, chapter_index: c?.chapter_index ?? 0 } },
        quality: typeof c?.quality === 'string' ? c.quality : '',
        status: /fail|失败/i.test(title) ? 'failed' : 'queued',
        error_message: /fail|失败/i.test(title) ? 'chapter audio unavailable' : '',
        started: Date.now(),
        total_bytes: 2_000_000 + (hash32(title + bookTitle) % 8_000_000),
      };
      ctx.st.downloads.unshift(j);
      return jobJson(j);
    });
    sendJson(ctx.res, 201, { jobs, enqueued: jobs.length });
  });
  const job = (ctx: Ctx, a: Account) => {
    const j = ctx.st.downloads.find((x) => x.id === ctx.params.id && x.userId === a.id && x.scope === 'audiobook');
    if (!j) throw new HttpError(404, 'job not found');
    return j;
  };
  r.post(`${D}/jobs/:id/cancel`, (ctx) => {
    const j = job(ctx, downloader(ctx));
    if (jobJson(j).status === 'completed') throw new HttpError(409, 'job already finished');
    j.status = 'cancelled';
    sendJson(ctx.res, 200, jobJson(j));
  });
  r.post(`${D}/jobs/:id/retry`, (ctx) => {
    const j = job(ctx, downloader(ctx));
    if (!['failed', 'retryable', 'cancelled'].includes(j.status)) throw new HttpError(409, 'job cannot be retried');
    Object.assign(j, { status: 'queued', error_message: '', started: Date.now() });
    sendJson(ctx.res, 200, jobJson(j));
  });
  r.delete(`${D}/jobs/:id`, (ctx) => {
    const j = job(ctx, downloader(ctx));
    ctx.st.downloads.splice(ctx.st.downloads.indexOf(j), 1);
    sendNoContent(ctx.res);
  });
}
