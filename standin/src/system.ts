import { HttpError, readJson, sendJson } from './http.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin, requireUser } from './session.js';
import type { State } from './state.js';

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
  return st.library.libraries.filter((l) => allowed.has(l.id)).map((l) => ({ ...l, directories: l.directories.map((d) => ({ ...d })), ...st.library.libraryTotals(l.id) }));
}

/** Starts a short background scan that ends with a library event. */
export function startScan(st: State, mode: string): Record<string, unknown> {
  const scan_id = `scan-${Date.now().toString(36)}`;
  if (!st.scan.scanning) {
    st.scan.scanning = true;
    st.scan.timer = setTimeout(() => {
      st.scan.scanning = false;
      st.scan.last_scanned_at = new Date().toISOString();
      st.events.emit('library.updated', { reason: 'scan', mode, scan_id });
    }, 1500);
  }
  return { status: 'started', scan_id, mode, tracks: [], total: 0, processed: 0, scanned_at: new Date().toISOString() };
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
      scan_state: st.scan.scanning ? 'running' : 'idle',
      permission_required: false,
      last_scanned_at: st.scan.last_scanned_at,
      last_error: null,
    });
  });

  for (const path of ['/api/v1/library/scan', '/api/v1/library/scan/incremental']) {
    r.post(path, (ctx) => {
      requireUser(ctx);
      const kind = ctx.query.get('kind') ?? 'music';
      if (kind !== 'music' && kind !== 'audiobook') throw new HttpError(400, 'invalid kind');
      sendJson(ctx.res, 202, startScan(ctx.st, path.endsWith('incremental') ? 'incremental' : 'full'));
    });
  }

  r.get('/api/v1/library/events', (ctx) => {
    requireUser(ctx, true);
    ctx.st.events.attach(ctx.res);
  });
}
