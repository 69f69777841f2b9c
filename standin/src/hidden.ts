import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import { trackPath, type TrackRec } from './library.js';
import type { Router } from './router.js';
import { requireAdmin, requireUser } from './session.js';
import { requireMusic, visibleTrack } from './tracks.js';
import { trackJson } from './trackjson.js';

const STRATEGIES = ['max_size', 'min_size', 'max_bitrate', 'max_sample_rate'] as const;
type Strategy = (typeof STRATEGIES)[number];

function score(t: TrackRec, s: Strategy): number {
  switch (s) {
    case 'max_size': return t.sizeBytes;
    case 'min_size': return -t.sizeBytes;
    case 'max_bitrate': return t.sizeBytes / Math.max(1, t.durationMs);
    case 'max_sample_rate': return t.sampleRate;
  }
}

function idList(v: unknown): string[] {
  if (!Array.isArray(v) || !v.every((x) => typeof x === 'string')) throw new HttpError(400, 'invalid request body');
  return [...new Set(v as string[])];
}

export function registerHidden(r: Router): void {
  r.put('/api/v1/me/tracks/:id/hidden', (ctx) => {
    const a = requireUser(ctx);
    const t = visibleTrack(ctx, a);
    const m = ctx.st.hiddenFor(a);
    if (!m.has(t.id)) m.set(t.id, new Date().toISOString());
    sendJson(ctx.res, 200, { track_id: t.id, hidden_at: m.get(t.id) });
  });

  r.delete('/api/v1/me/tracks/:id/hidden', (ctx) => {
    const a = requireUser(ctx);
    // restoring twice is harmless: the track is visible either way
    ctx.st.hiddenFor(a).delete(ctx.params.id);
    sendNoContent(ctx.res);
  });

  r.get('/api/v1/me/hidden-tracks', (ctx) => {
    const a = requireUser(ctx);
    const { st } = ctx;
    const tracks = [...st.hiddenFor(a)].map(([id, at], i) => {
      const t = st.library.byId.get(id);
      // every third entry leaves the track out: the client fills it from its own store
      return t && !t.deleted && i % 3 !== 2 ? { track_id: id, hidden_at: at, track: trackJson(t, st.options.seed) } : { track_id: id, hidden_at: at };
    });
    sendJson(ctx.res, 200, { tracks });
  });

  r.post('/api/v1/me/hidden-tracks/batch-delete', async (ctx) => {
    const a = requireAdmin(ctx);
    const body = await readJson(ctx.req);
    const ids = idList(body.track_ids);
    const { st } = ctx;
    const mine = st.hiddenFor(a);
    const deleted: string[] = [];
    for (const id of ids) {
      const t = st.library.byId.get(id);
      // only tracks this administrator has hidden can be deleted from here
      if (!t || t.deleted || !mine.has(id)) continue;
      t.deleted = true;
      st.library.touch(t);
      const audio = trackPath(t);
      st.deletedFiles.push(audio, audio.replace(/\.[^./]*$/, '') + '.lrc');
      for (const m of st.hidden.values()) m.delete(id);
      deleted.push(id);
    }
    if (deleted.length) st.events.emit('library.updated', { reason: 'deleted', track_ids: deleted });
    sendJson(ctx.res, 200, { deleted_count: deleted.length, deleted_ids: deleted });
  });

  r.get('/api/v1/tracks/duplicates', (ctx) => {
    const a = requireMusic(ctx);
    const raw = ctx.query.get('strategy') || 'max_size';
    if (!(STRATEGIES as readonly string[]).includes(raw)) throw new HttpError(400, 'invalid strategy');
    const strategy = raw as Strategy;
    const { st } = ctx;
    const allowed = st.allowedLibraries(a);
    const groups = new Map<string, TrackRec[]>();
    for (const t of st.library.tracks) {
      if (!st.visible(a, t, allowed)) continue;
      const key = `${t.artist.text.trim().toLowerCase()}\u0000${t.title.text.trim().toLowerCase()}`;
      const g = groups.get(key);
      if (g) g.push(t);
      else groups.set(key, [t]);
    }
    const out = [...groups.values()]
      .filter((g) => g.length > 1)
      .map((g) => {
        const sorted = [...g].sort((x, y) => score(y, strategy) - score(x, strategy) || x.idx - y.idx);
        return { title: sorted[0].title.text, artist: sorted[0].artist.text, keep_track: trackJson(sorted[0], st.options.seed), duplicate_tracks: sorted.slice(1).map((t) => trackJson(t, st.options.seed)) };
      });
    sendJson(ctx.res, 200, { strategy, total_groups: out.length, total_duplicate_tracks: out.reduce((s, g) => s + g.duplicate_tracks.length, 0), groups: out });
  });

  r.post('/api/v1/tracks/duplicates/hide', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const ids = idList(body.track_ids);
    const { st } = ctx;
    const m = st.hiddenFor(a);
    const hidden: string[] = [];
    for (const id of ids) {
      if (!st.visible(a, st.library.byId.get(id))) continue;
      m.set(id, new Date().toISOString());
      hidden.push(id);
    }
    sendJson(ctx.res, 200, { count: hidden.length, track_ids: hidden });
  });
}
