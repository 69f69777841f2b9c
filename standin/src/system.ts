import { HttpError, readJson, sendJson } from './http.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin, requireUser, urlSessionToken } from './session.js';
import type { Account, State } from './state.js';

export const VERSION = '0.2.8';

function featureStatus(ctx: Ctx): Record<string, boolean> {
  const a = requireUser(ctx);
  const { music_enabled, audiobook_enabled } = ctx.st.features;
  const user_music_enabled = !a.capabilities.includes('music_disabled');
  const user_audiobook_enabled = !a.capabilities.includes('audiobook_disabled');
  return {
    music_enabled,
    audiobook_enabled,
    music_available: music_enabled && user_music_enabled,
    audiobook_available: audiobook_enabled && user_audiobook_enabled,
    user_music_enabled,
    user_audiobook_enabled,
  };
}

function librariesJson(st: State, allowed: Set<string>) {
  return st.library.libraries.filter((l) => allowed.has(l.id)).map((l) => ({ ...l, directories: l.directories.map((d) => ({ ...d })), ...st.libraryTotals(l.id) }));
}

function audiobookStatus(st: State, a: Account) {
  const allowed = st.allowedLibraries(a);
  const libs = st.library.libraries.filter((l) => l.kind === 'audiobook' && allowed.has(l.id));
  const per = libs.map((l) => {
    const books = st.books.filter((b) => b.library_id === l.id);
    return {
      id: l.id,
      name: l.name,
      book_count: books.length,
      chapter_count: books.reduce((s, b) => s + b.chapters.length, 0),
      tagged_book_count: books.filter((b) => b.tags).length,
      tag_count: new Set(books.flatMap((b) => b.tags.split(',').filter(Boolean))).size,
      total_size_bytes: st.libraryTotals(l.id).total_size_bytes,
      directories: l.directories.map((d) => ({ ...d })),
    };
  });
  const sum = (k: 'book_count' | 'chapter_count' | 'tagged_book_count' | 'tag_count' | 'total_size_bytes') => per.reduce((s, l) => s + l[k], 0);
  const scanning = st.scan.kind === 'audiobook' && st.scan.state !== 'idle';
  return {
    book_count: sum('book_count'),
    chapter_count: sum('chapter_count'),
    tagged_book_count: sum('tagged_book_count'),
    tag_count: sum('tag_count'),
    total_size_bytes: sum('total_size_bytes'),
    libraries: per,
    scanning: scanning && st.scan.scanning,
    scan_state: scanning ? st.scan.state : 'idle',
    scan_control_state: scanning && st.scan.state === 'paused' ? 'paused' : undefined,
    scan_discovered: scanning ? sum('book_count') : undefined,
    scan_processed: scanning ? Math.round((st.scan.processed / Math.max(1, st.scan.total)) * sum('book_count')) : undefined,
    scan_queued: 0,
    scan_failed: 0,
    last_scanned_at: st.scan.last_scanned_at,
    last_error: null,
  };
}

export function registerSystem(r: Router): void {
  r.get('/healthz', ({ res }) => sendJson(res, 200, { status: 'ok', version: VERSION }));

  r.get('/api/v1/features/status', (ctx) => sendJson(ctx.res, 200, featureStatus(ctx)));

  r.put('/api/v1/admin/features', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    for (const k of ['music_enabled', 'audiobook_enabled'] as const) {
      if (k in body) {
        if (typeof body[k] !== 'boolean') throw new HttpError(400, 'invalid request body');
        ctx.st.features[k] = body[k] as boolean;
      }
    }
    sendJson(ctx.res, 200, { ...ctx.st.features });
  });

  r.get('/api/v1/admin/onboarding', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { completed: ctx.st.onboardingCompleted });
  });
  r.post('/api/v1/admin/onboarding/complete', (ctx) => {
    requireAdmin(ctx);
    ctx.st.onboardingCompleted = true;
    sendJson(ctx.res, 200, { completed: true });
  });

  r.get('/api/v1/libraries', (ctx) => {
    const a = requireUser(ctx);
    sendJson(ctx.res, 200, { libraries: librariesJson(ctx.st, ctx.st.allowedLibraries(a)) });
  });

  r.get('/api/v1/library/status', (ctx) => {
    const a = requireUser(ctx);
    const st = ctx.st;
    const libs = librariesJson(st, st.allowedLibraries(a)).filter((l) => l.kind === 'music');
    sendJson(ctx.res, 200, {
      libraries: libs.map(({ id, name, track_count, total_size_bytes, directories }) => ({ id, name, track_count, total_size_bytes, directories })),
      track_count: libs.reduce((s, l) => s + l.track_count, 0),
      total_size_bytes: libs.reduce((s, l) => s + l.total_size_bytes, 0),
      scanning: st.scan.scanning,
      scan_state: st.scan.state,
      scan_control_state: st.scan.state === 'paused' ? 'paused' : st.scan.state === 'running' ? 'running' : undefined,
      permission_required: libs.every((l) => l.directories.length === 0),
      last_scanned_at: st.scan.last_scanned_at,
      last_error: st.scan.last_error,
      media_extract_concurrency: st.scrapeSettings.processing_concurrency,
      ingestion: st.scan.ingestion(),
      audiobook: audiobookStatus(st, a),
    });
  });

  for (const path of ['/api/v1/library/scan', '/api/v1/library/scan/incremental']) {
    r.post(path, (ctx) => {
      // the library browser's refresh starts incremental scans for every user; full scans are for administrators
      if (path.endsWith('incremental')) requireUser(ctx);
      else requireAdmin(ctx);
      const kind = ctx.query.get('kind') ?? 'music';
      if (kind !== 'music' && kind !== 'audiobook') throw new HttpError(400, 'invalid kind');
      sendJson(ctx.res, 202, ctx.st.scan.start(path.endsWith('incremental') ? 'incremental' : 'full', kind));
    });
  }

  r.post('/api/v1/library/scan/control', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    ctx.st.scan.control(body.action);
    sendJson(ctx.res, 200, { state: ctx.st.scan.state });
  });

  r.get('/api/v1/library/watch', (ctx) => {
    requireUser(ctx);
    const w = ctx.st.scan.watch;
    sendJson(ctx.res, 200, { enabled: w.enabled, active: w.enabled, last_error: '' });
  });
  r.put('/api/v1/library/watch', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    if (typeof body.enabled !== 'boolean') throw new HttpError(400, 'invalid request body');
    ctx.st.scan.watch.enabled = body.enabled;
    sendJson(ctx.res, 200, { enabled: body.enabled, active: body.enabled, last_error: '' });
  });

  r.get('/api/v1/library/events', (ctx) => {
    const a = requireUser(ctx, true);
    ctx.st.events.attach(ctx.res, { userId: a.id, session: urlSessionToken(ctx) });
  });
}
