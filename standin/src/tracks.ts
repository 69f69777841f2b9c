import { HttpError, queryInt, readJson, sendJson } from './http.js';
import { SORT_KEYS, type SortKey, type TrackFilter, type TrackRec } from './library.js';
import type { Ctx, Router } from './router.js';
import { requireUser } from './session.js';
import type { Account } from './state.js';
import { trackJson } from './trackjson.js';

export function requireMusic(ctx: Ctx, allowQuery = false): Account {
  const a = requireUser(ctx, allowQuery);
  if (!ctx.st.features.music_enabled) throw new HttpError(403, 'music module is disabled', 'music_disabled');
  if (a.capabilities.includes('music_disabled')) throw new HttpError(403, 'music is disabled for this account', 'music_disabled');
  return a;
}

/** A track the caller may see, or 404. */
export function visibleTrack(ctx: Ctx, a: Account): TrackRec {
  const t = ctx.st.library.byId.get(ctx.params.id);
  if (!t || t.deleted || !ctx.st.allowedLibraries(a).has(t.libraryId)) throw new HttpError(404, 'track not found');
  return t;
}

/** Like visibleTrack, but a track the caller hid counts as missing too. */
export function listedTrack(ctx: Ctx, a: Account): TrackRec {
  const t = visibleTrack(ctx, a);
  if (ctx.st.hiddenFor(a).has(t.id)) throw new HttpError(404, 'track not found');
  return t;
}

export function filterFrom(ctx: Ctx, a: Account): TrackFilter {
  const q = ctx.query;
  const libraryId = q.get('library_id')?.trim() || undefined;
  const allowed = ctx.st.allowedLibraries(a);
  if (libraryId && !ctx.st.library.libraries.some((l) => l.id === libraryId)) throw new HttpError(404, 'library not found');
  const metadata = q.get('metadata')?.trim() || undefined;
  if (metadata && metadata !== 'all' && !['unscraped', 'local', 'scraped'].includes(metadata)) throw new HttpError(400, 'invalid metadata filter');
  return {
    allowed,
    libraryId,
    query: q.get('query') ?? q.get('q') ?? undefined,
    directory: q.get('directory')?.trim() || undefined,
    metadata: metadata === 'all' ? undefined : metadata,
    exclude: new Set(ctx.st.hiddenFor(a).keys()),
  };
}

export function sortFrom(q: URLSearchParams): { sort: SortKey; desc: boolean } {
  const s = (q.get('sort') ?? 'title').trim().toLowerCase();
  const sort = (SORT_KEYS as readonly string[]).includes(s) ? (s as SortKey) : 'title';
  return { sort, desc: (q.get('order') ?? 'asc').trim().toLowerCase() === 'desc' };
}

export function registerTracks(r: Router): void {
  r.get('/api/v1/tracks', (ctx) => {
    const a = requireMusic(ctx);
    const { st, query } = ctx;
    const seed = st.options.seed;
    const idsParam = query.get('ids');
    if (idsParam !== null) {
      const allowed = st.allowedLibraries(a);
      const seen = new Set<string>();
      const tracks: Record<string, unknown>[] = [];
      for (const raw of idsParam.split(',')) {
        const id = raw.trim();
        if (!id || seen.has(id)) continue;
        seen.add(id);
        const t = st.library.byId.get(id);
        if (st.visible(a, t, allowed)) tracks.push(trackJson(t, seed));
      }
      sendJson(ctx.res, 200, { tracks, total: tracks.length });
      return;
    }
    const f = filterFrom(ctx, a);
    const { sort, desc } = sortFrom(query);
    const list = st.library.list(f, sort, desc);
    const offset = queryInt(query, 'offset', 0);
    const limit = queryInt(query, 'limit', list.length, 0);
    const page = list.slice(offset, offset + limit).map((i) => trackJson(st.library.tracks[i], seed));
    sendJson(ctx.res, 200, { tracks: page, total: list.length, offset, limit });
  });

  r.get('/api/v1/tracks/ids', (ctx) => {
    const a = requireMusic(ctx);
    const { sort, desc } = sortFrom(ctx.query);
    const lib = ctx.st.library;
    const list = lib.list(filterFrom(ctx, a), sort, desc);
    sendJson(ctx.res, 200, { ids: lib.memo(list, 'ids', () => list.map((i) => lib.tracks[i].id)), total: list.length });
  });

  r.get('/api/v1/tracks/initials', (ctx) => {
    const a = requireMusic(ctx);
    const { sort, desc } = sortFrom(ctx.query);
    if (sort !== 'title' && sort !== 'artist' && sort !== 'album') {
      sendJson(ctx.res, 200, { ready: false, initials: [] });
      return;
    }
    sendJson(ctx.res, 200, { ready: true, initials: ctx.st.library.initials(filterFrom(ctx, a), sort, desc) });
  });

  r.get('/api/v1/tracks/stats', (ctx) => {
    const a = requireMusic(ctx);
    const lib = ctx.st.library;
    const list = lib.list(filterFrom(ctx, a), 'title', false);
    const stats = lib.memo(list, 'stats', () => {
      const artists = new Set<string>();
      const formats = new Set<string>();
      let size = 0;
      for (const i of list) {
        const t = lib.tracks[i];
        artists.add(t.artist.text);
        formats.add(t.ext);
        size += t.sizeBytes;
      }
      return { total: list.length, artist_count: artists.size, format_count: formats.size, total_size_bytes: size };
    });
    sendJson(ctx.res, 200, stats);
  });

  r.get('/api/v1/tracks/:id', (ctx) => {
    const a = requireMusic(ctx);
    sendJson(ctx.res, 200, { track: trackJson(visibleTrack(ctx, a), ctx.st.options.seed) });
  });

  r.get('/api/v1/me/playback-progress', (ctx) => {
    const a = requireUser(ctx);
    const p = ctx.st.progress.get(a.id);
    sendJson(ctx.res, 200, p ?? { track_id: null, position_ms: 0, queue_track_ids: [], current_index: -1, updated_at: null });
  });

  r.put('/api/v1/me/playback-progress', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    const trackId = typeof body.track_id === 'string' ? body.track_id.trim() : '';
    const pos = Number(body.position_ms);
    if (!trackId || !Number.isFinite(pos)) throw new HttpError(400, 'invalid request body');
    const queue = Array.isArray(body.queue_track_ids) ? [...new Set(body.queue_track_ids.filter((x): x is string => typeof x === 'string' && x.trim() !== '').map((x) => x.trim()))] : undefined;
    const prev = ctx.st.progress.get(a.id);
    const q = queue ?? prev?.queue_track_ids ?? [trackId];
    let index = Number.isInteger(body.current_index) ? (body.current_index as number) : q.indexOf(trackId);
    if (index < 0 || index >= q.length || q[index] !== trackId) index = q.indexOf(trackId);
    const rec = { track_id: trackId, position_ms: Math.max(0, Math.round(pos)), queue_track_ids: q, current_index: index, updated_at: new Date().toISOString() };
    ctx.st.progress.set(a.id, rec);
    sendJson(ctx.res, 200, rec);
  });

  r.post('/api/v1/listening/events', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    if (!Array.isArray(body.events)) throw new HttpError(400, 'invalid request body');
    const store = ctx.st.listening.get(a.id) ?? [];
    ctx.st.listening.set(a.id, store);
    const known = new Set(store.map((e) => e.event_id));
    let accepted = 0;
    let duplicates = 0;
    for (const e of body.events as Record<string, unknown>[]) {
      if (!e || typeof e !== 'object' || typeof e.event_id !== 'string' || typeof e.track_id !== 'string') continue;
      if (known.has(e.event_id)) {
        duplicates++;
        continue;
      }
      known.add(e.event_id);
      store.push({
        event_id: e.event_id,
        track_id: e.track_id,
        listened_ms: Math.max(0, Math.round(Number(e.listened_ms) || 0)),
        completed: e.completed === true,
        played_at: typeof e.played_at === 'string' ? e.played_at : new Date().toISOString(),
        received_at: new Date().toISOString(),
      });
      accepted++;
    }
    sendJson(ctx.res, 200, { accepted, duplicates });
  });
}
