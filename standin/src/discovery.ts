import { HttpError, sendJson } from './http.js';
import type { TrackRec } from './library.js';
import { hash32, rng } from './random.js';
import type { Router } from './router.js';
import type { Account, ListeningEvent, State } from './state.js';
import { requireMusic } from './tracks.js';
import { trackJson } from './trackjson.js';

function visible(st: State, a: Account): TrackRec[] {
  const allowed = st.allowedLibraries(a);
  return st.library.tracks.filter((t) => st.visible(a, t, allowed));
}

/** A stable pseudo-random choice of n tracks for a key. */
function sample(tracks: TrackRec[], n: number, key: string, seed: number): TrackRec[] {
  if (tracks.length <= n) return [...tracks];
  const r = rng(hash32(key, seed));
  const picked = new Set<number>();
  while (picked.size < n) picked.add(Math.floor(r() * tracks.length));
  return [...picked].map((i) => tracks[i]);
}

function plays(events: ListeningEvent[]): Map<string, { play_count: number; listened_ms: number }> {
  const m = new Map<string, { play_count: number; listened_ms: number }>();
  for (const e of events) {
    const c = m.get(e.track_id) ?? { play_count: 0, listened_ms: 0 };
    c.play_count++;
    c.listened_ms += e.listened_ms;
    m.set(e.track_id, c);
  }
  return m;
}

export function registerDiscovery(r: Router): void {
  r.get('/api/v1/discovery', (ctx) => {
    const a = requireMusic(ctx);
    const { st } = ctx;
    const seed = st.options.seed;
    const json = (t: TrackRec) => trackJson(t, seed);
    const tracks = visible(st, a);
    const byId = new Map(tracks.map((t) => [t.id, t]));
    const day = new Date().toISOString().slice(0, 10);
    const all = [...st.listening.values()].flat();
    const mine = st.listening.get(a.id) ?? [];
    const hot = [...plays(all)].filter(([id]) => byId.has(id)).sort((x, y) => y[1].play_count - x[1].play_count || y[1].listened_ms - x[1].listened_ms).slice(0, 20);
    const recentIds = [...new Set([...mine].reverse().map((e) => e.track_id))].filter((id) => byId.has(id)).slice(0, 5);
    const recentAlbums = new Set(recentIds.map((id) => byId.get(id)!.album.text));
    const recent = tracks.filter((t) => recentAlbums.has(t.album.text) && !recentIds.includes(t.id)).slice(0, 20);
    const genres = [...new Set(tracks.flatMap((t) => t.genres))].slice(0, 6);
    sendJson(ctx.res, 200, {
      for_you: sample(tracks, 12, `for-you:${a.id}:${day}`, seed).map(json),
      daily: sample(tracks, 30, `daily:${a.id}:${day}`, seed).map(json),
      recent_recommendations: recent.map(json),
      recently_added: [...tracks].sort((x, y) => y.createdMs - x.createdMs).slice(0, 20).map(json),
      hot_tracks: hot.map(([id, c]) => ({ track: json(byId.get(id)!), ...c })),
      categories: genres.map((g, i) => {
        const list = tracks.filter((t) => t.genres.includes(g));
        return { id: `genre-${i + 1}`, name: g, track_count: list.length, tracks: list.slice(0, 8).map(json) };
      }),
    });
  });

  r.get('/api/v1/listening/report', (ctx) => {
    const a = requireMusic(ctx);
    const { st } = ctx;
    const raw = ctx.query.get('year');
    const year = raw === null || raw === '' ? new Date().getUTCFullYear() : Number(raw);
    if (!Number.isInteger(year) || year < 1970 || year > 9999) throw new HttpError(400, 'invalid year');
    const hidden = st.hiddenFor(a);
    const events = (st.listening.get(a.id) ?? []).filter((e) => e.played_at.startsWith(String(year)) && !hidden.has(e.track_id));
    const byDay = new Map<string, { play_count: number; listened_ms: number }>();
    for (const e of events) {
      const d = e.played_at.slice(0, 10);
      const c = byDay.get(d) ?? { play_count: 0, listened_ms: 0 };
      c.play_count++;
      c.listened_ms += e.listened_ms;
      byDay.set(d, c);
    }
    const counts = plays(events);
    const top = [...counts].sort((x, y) => y[1].play_count - x[1].play_count || y[1].listened_ms - x[1].listened_ms).slice(0, 20);
    const albums = new Set(events.map((e) => st.library.byId.get(e.track_id)?.album.text).filter(Boolean));
    sendJson(ctx.res, 200, {
      year,
      total_listened_ms: events.reduce((s, e) => s + e.listened_ms, 0),
      total_plays: events.length,
      listening_days: byDay.size,
      unique_tracks: counts.size,
      unique_albums: albums.size,
      heatmap: [...byDay].sort(([x], [y]) => (x < y ? -1 : 1)).map(([date, c]) => ({ date, ...c })),
      top_tracks: top.flatMap(([id, c]) => {
        const t = st.library.byId.get(id);
        return t ? [{ track: trackJson(t, st.options.seed), ...c }] : [];
      }),
    });
  });
}

/** A year of plausible listening for a seeded account, so reports and charts are not empty. */
export function seedListening(st: State, a: Account, count: number): void {
  const r = rng(hash32(`history:${a.id}`, st.options.seed));
  const now = Date.now();
  const yearStart = Date.UTC(new Date(now).getUTCFullYear(), 0, 1);
  const tracks = st.library.tracks.filter((t) => st.allowedLibraries(a).has(t.libraryId));
  if (!tracks.length) return;
  const favourites = sample(tracks, Math.min(15, tracks.length), `fav:${a.id}`, st.options.seed);
  const events: ListeningEvent[] = [];
  for (let i = 0; i < count; i++) {
    const t = r() < 0.5 ? favourites[Math.floor(r() * favourites.length)] : tracks[Math.floor(r() * tracks.length)];
    const at = new Date(yearStart + Math.floor(r() * Math.max(1, now - yearStart))).toISOString();
    const completed = r() < 0.6;
    events.push({ event_id: `seed-${a.id}-${i}`, track_id: t.id, listened_ms: completed ? t.durationMs : Math.max(1000, Math.floor(r() * t.durationMs)), completed, played_at: at, received_at: at });
  }
  events.sort((x, y) => (x.played_at < y.played_at ? -1 : 1));
  st.listening.set(a.id, events);
}
