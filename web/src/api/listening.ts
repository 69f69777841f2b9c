// Listening events, the yearly listening report and the discovery page.
import type { ApiCore } from './core/apiCore';
import { list, num, obj, pick, text } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';

/** One finished stretch of listening, as the player records it. */
export interface ListeningEventRecord {
  event_id: string;
  track_id: string;
  listened_ms: number;
  completed: boolean;
  played_at: string;
}

export interface HeatmapEntry {
  date: string;
  play_count: number;
  listened_ms: number;
}

export interface RankedTrack {
  track: Track;
  play_count: number;
  listened_ms: number;
}

export interface ListeningReport {
  year: number;
  total_listened_ms: number;
  total_plays: number;
  listening_days: number;
  unique_tracks: number;
  unique_albums: number;
  heatmap: HeatmapEntry[];
  top_tracks: RankedTrack[];
}

export interface DiscoveryCategory {
  id: string;
  name: string;
  track_count: number;
  tracks: Track[];
}

export interface DiscoveryData {
  for_you: Track[];
  daily: Track[];
  recent_recommendations: Track[];
  recently_added: Track[];
  hot_tracks: RankedTrack[];
  categories: DiscoveryCategory[];
}

function readRanked(value: unknown, base: string): RankedTrack[] {
  const out: RankedTrack[] = [];
  for (const item of list(value)) {
    const raw = obj(item);
    const [track] = normalizeTracks([raw.track], base);
    if (!track) continue;
    out.push({
      track,
      play_count: num(pick(raw, 'play_count', 'playCount')),
      listened_ms: num(pick(raw, 'listened_ms', 'listenedMs')),
    });
  }
  return out;
}

export function readListeningReport(value: unknown, requestedYear: number, base: string): ListeningReport {
  const raw = obj(value);
  const heatmap: HeatmapEntry[] = [];
  for (const item of list(raw.heatmap)) {
    const entry = obj(item);
    const date = text(entry.date).trim();
    if (!date) continue;
    heatmap.push({
      date,
      play_count: num(pick(entry, 'play_count', 'playCount')),
      listened_ms: num(pick(entry, 'listened_ms', 'listenedMs')),
    });
  }
  const field = (...names: string[]) => num(pick(raw, ...names));
  return {
    year: num(raw.year, requestedYear) || requestedYear,
    total_listened_ms: field('total_listened_ms', 'totalListenedMs'),
    total_plays: field('total_plays', 'totalPlays'),
    listening_days: field('listening_days', 'listeningDays'),
    unique_tracks: field('unique_tracks', 'uniqueTracks'),
    unique_albums: field('unique_albums', 'uniqueAlbums'),
    heatmap,
    top_tracks: readRanked(pick(raw, 'top_tracks', 'topTracks'), base),
  };
}

export function readDiscovery(value: unknown, base: string): DiscoveryData {
  const raw = obj(value);
  const tracks = (...names: string[]) => normalizeTracks(pick(raw, ...names), base);
  const categories = list(raw.categories).map((item, i): DiscoveryCategory => {
    const c = obj(item);
    const members = normalizeTracks(pick(c, 'tracks') ?? c.items, base);
    return {
      id: text(c.id).trim() || `category-${i + 1}`,
      name: text(c.name).trim() || '未分类',
      track_count: num(pick(c, 'track_count', 'trackCount'), members.length),
      tracks: members,
    };
  });
  return {
    for_you: tracks('for_you', 'forYou'),
    daily: tracks('daily'),
    recent_recommendations: tracks('recent_recommendations', 'recentRecommendations'),
    recently_added: tracks('recently_added', 'recentlyAdded'),
    hot_tracks: readRanked(pick(raw, 'hot_tracks', 'hotTracks'), base),
    categories,
  };
}

export function listeningOps(core: ApiCore) {
  return {
    /** Sends one batch. `keepalive` lets it outlive a page that is going away. */
    async recordListeningEvents(
      events: readonly ListeningEventRecord[],
      options: { keepalive?: boolean } = {},
    ): Promise<{ accepted: number; duplicates: number }> {
      const raw = obj(await core.post('/api/v1/listening/events', { events }, { keepalive: options.keepalive }));
      return { accepted: num(raw.accepted), duplicates: num(raw.duplicates) };
    },

    async listeningReport(year: number, options: { signal?: AbortSignal } = {}): Promise<ListeningReport> {
      const raw = await core.get('/api/v1/listening/report', { query: { year: String(year) }, signal: options.signal });
      return readListeningReport(raw, year, core.base);
    },

    async discovery(options: { signal?: AbortSignal } = {}): Promise<DiscoveryData> {
      return readDiscovery(await core.get('/api/v1/discovery', { signal: options.signal }), core.base);
    },
  };
}
