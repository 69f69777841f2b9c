import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import type { TrackRec } from './library.js';
import type { Ctx, Router } from './router.js';
import { mergeScrapeSettings } from './scrapesettings.js';
import { requireAdmin } from './session.js';
import { requireMusic } from './tracks.js';

const MAX_BATCH = 5000;

function pickTracks(ctx: Ctx, body: Record<string, unknown>): TrackRec[] {
  const a = requireMusic(ctx);
  const { st } = ctx;
  const allowed = st.allowedLibraries(a);
  if (Array.isArray(body.track_ids)) {
    const seen = new Set<string>();
    const out: TrackRec[] = [];
    for (const id of body.track_ids) {
      if (typeof id !== 'string' || seen.has(id)) continue;
      seen.add(id);
      const t = st.library.byId.get(id);
      if (st.visible(a, t, allowed)) out.push(t);
    }
    return out;
  }
  if (body.filter && typeof body.filter === 'object' && !Array.isArray(body.filter)) {
    const f = body.filter as Record<string, unknown>;
    const text = (k: string) => (typeof f[k] === 'string' && (f[k] as string).trim() ? (f[k] as string).trim() : undefined);
    const metadata = text('metadata');
    if (metadata && !['unscraped', 'local', 'scraped'].includes(metadata)) throw new HttpError(400, 'invalid metadata filter');
    const list = st.library.list({ allowed, libraryId: text('library_id'), query: text('query'), metadata, exclude: new Set(st.hiddenFor(a).keys()) }, 'title', false);
    return list.map((i) => st.library.tracks[i]);
  }
  throw new HttpError(400, 'invalid request body');
}

export function registerBatches(r: Router): void {
  const B = '/api/v1/tracks/scrape/batches';

  r.get('/api/v1/tracks/scrape/settings', (ctx) => {
    requireMusic(ctx);
    sendJson(ctx.res, 200, ctx.st.scrapeSettings);
  });
  r.put('/api/v1/tracks/scrape/settings', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    ctx.st.scrapeSettings = mergeScrapeSettings(ctx.st.scrapeSettings, body);
    sendJson(ctx.res, 200, ctx.st.scrapeSettings);
  });

  r.get('/api/v1/tracks/scrape/progress', (ctx) => {
    requireMusic(ctx);
    const { st } = ctx;
    const unscraped = st.library.tracks.filter((t) => t.metadataSource !== 'override' && t.metadataSource !== 'embedded').length;
    const running = st.automatic.control_state === 'running' && st.scrapeSettings.auto_scrape_enabled;
    sendJson(ctx.res, 200, {
      automatic: { total: st.library.tracks.length, processed: st.library.tracks.length - unscraped, pending: running ? unscraped : 0, running: running && unscraped ? 1 : 0, failed: 0, rate_per_second: running ? 1.5 : 0, control_state: st.automatic.control_state },
      batches: [...st.batches.batches.values()].map((b) => st.batches.progressJson(b)),
    });
  });
  for (const action of ['pause', 'resume', 'cancel'] as const) {
    r.post(`/api/v1/tracks/scrape/automatic/${action}`, (ctx) => {
      requireAdmin(ctx);
      ctx.st.automatic.control_state = action === 'pause' ? 'paused' : action === 'resume' ? 'running' : 'canceled';
      sendNoContent(ctx.res);
    });
  }

  r.post(B, async (ctx) => {
    const body = await readJson(ctx.req);
    const tracks = pickTracks(ctx, body);
    if (tracks.length === 0) throw new HttpError(400, 'no tracks selected');
    if (tracks.length > MAX_BATCH) throw new HttpError(400, `too many tracks (at most ${MAX_BATCH})`);
    const providers = Array.isArray(body.providers) ? body.providers.filter((p): p is string => typeof p === 'string' && p.trim() !== '') : [];
    const b = ctx.st.batches.create(tracks, providers);
    sendJson(ctx.res, 201, ctx.st.batches.batchJson(b));
  });

  r.get(`${B}/active`, (ctx) => {
    requireMusic(ctx);
    const b = ctx.st.batches.active();
    if (!b) sendNoContent(ctx.res);
    else sendJson(ctx.res, 200, ctx.st.batches.batchJson(b));
  });

  const withBatch = (fn: (ctx: Ctx, b: ReturnType<Ctx['st']['batches']['get']>) => void | Promise<void>) => async (ctx: Ctx) => {
    requireMusic(ctx);
    await fn(ctx, ctx.st.batches.get(ctx.params.b));
  };
  const answer = (ctx: Ctx, b: Parameters<Ctx['st']['batches']['batchJson']>[0]) => sendJson(ctx.res, 200, ctx.st.batches.batchJson(b));

  r.get(`${B}/:b`, withBatch((ctx, b) => answer(ctx, b)));
  for (const action of ['pause', 'resume', 'cancel'] as const) {
    r.post(`${B}/:b/${action}`, withBatch((ctx, b) => {
      ctx.st.batches.control(b, action);
      answer(ctx, b);
    }));
  }
  r.post(`${B}/:b/retry-failed`, withBatch((ctx, b) => {
    ctx.st.batches.retryFailed(b);
    answer(ctx, b);
  }));
  r.post(`${B}/:b/apply`, withBatch(async (ctx, b) => {
    const body = await readJson(ctx.req);
    sendJson(ctx.res, 202, ctx.st.batches.startApply(b, body.items));
  }));
  r.get(`${B}/:b/apply-progress`, withBatch((ctx, b) => {
    if (!b.apply_progress) throw new HttpError(404, 'no apply in progress');
    sendJson(ctx.res, 200, b.apply_progress);
  }));
  r.delete(`${B}/:b/apply-progress`, withBatch((ctx, b) => {
    if (b.apply_progress && !b.apply_progress.finished) throw new HttpError(409, 'batch apply still running');
    b.apply_progress = null;
    sendNoContent(ctx.res);
  }));
  r.patch(`${B}/:b/items/:t/candidate`, withBatch(async (ctx, b) => {
    const body = await readJson(ctx.req);
    ctx.st.batches.editCandidate(b, ctx.params.t, body.candidate_index, body.metadata);
    answer(ctx, b);
  }));
  r.delete(`${B}/:b/items/:t`, withBatch((ctx, b) => {
    if (!b.items.some((i) => i.track_id === ctx.params.t)) throw new HttpError(404, 'item not found');
    ctx.st.batches.dismiss(b, (i) => i.track_id === ctx.params.t);
    answer(ctx, b);
  }));
  r.delete(`${B}/:b/failed-items`, withBatch((ctx, b) => {
    ctx.st.batches.dismiss(b, (i) => i.state === 'failed');
    answer(ctx, b);
  }));
}
