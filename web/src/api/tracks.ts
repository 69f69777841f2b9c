import type { ApiCore } from './core/apiCore';
import { ApiError } from './core/errors';
import { list, listOf, num, obj, optNum, text, textList, flag } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';
import type { TrackList } from './trackIds';

export interface ListTracksParams {
  limit?: number;
  offset?: number;
  query?: string;
  sort?: string;
  order?: string;
  /** Left out for every library. */
  library_id?: string;
  ids?: readonly string[];
  directory?: string;
  metadata?: string;
  signal?: AbortSignal;
}

export interface TrackInitial {
  initial: string;
  count: number;
  /** Absent when the server does not say where the letter starts. */
  offset?: number;
  track_id: string;
}

export interface TrackInitials {
  ready: boolean;
  initials: TrackInitial[];
}

export interface TrackStatistics {
  artist_count: number;
  format_count: number;
}

export interface TrackIdList {
  ids: string[];
  total: number;
}

export interface LyricMatch {
  track: Track;
  snippet: string;
}

export interface TrackScope {
  query?: string;
  sort?: string;
  order?: string;
  library_id?: string;
  signal?: AbortSignal;
}

const TRACKS = '/api/v1/tracks';

export function readTrackInitials(value: unknown): TrackInitials {
  const raw = obj(value);
  const initials = listOf(
    raw.initials,
    (item): TrackInitial => {
      const entry = obj(item);
      const offset = optNum(entry.offset);
      const out: TrackInitial = { initial: text(entry.initial), count: num(entry.count), track_id: text(entry.track_id) };
      if (offset !== undefined) out.offset = offset;
      return out;
    },
    (entry) => entry.initial !== '' && entry.count !== 0,
  );
  return { ready: flag(raw.ready), initials };
}

export function readTrackStatistics(value: unknown): TrackStatistics {
  const raw = obj(value);
  return { artist_count: num(raw.artist_count), format_count: num(raw.format_count) };
}

export function readTrackIds(value: unknown): TrackIdList {
  const raw = obj(value);
  const ids = textList(raw.ids);
  return { ids, total: num(raw.total, ids.length) };
}

export function readLyricMatches(value: unknown, base: string): LyricMatch[] {
  const out: LyricMatch[] = [];
  for (const item of list(obj(value).results)) {
    const raw = obj(item);
    const [track] = normalizeTracks([raw.track], base);
    if (track) out.push({ track, snippet: text(raw.snippet) });
  }
  return out;
}

function scopeQuery(scope: TrackScope) {
  return { query: scope.query?.trim(), sort: scope.sort, order: scope.order, library_id: scope.library_id };
}

export function trackOps(core: ApiCore) {
  const readList = (value: unknown): { tracks: Track[]; total: number } => {
    const raw = obj(value);
    const tracks = normalizeTracks(raw.tracks, core.base);
    return { tracks, total: num(raw.total, tracks.length) };
  };

  return {
    /**
     * One page of tracks. A server without paging (400 or 501 on a paged request) is asked once
     * more for its whole list, which comes back marked `legacy`.
     */
    async listTracks(params: ListTracksParams = {}): Promise<TrackList> {
      const paged = params.limit !== undefined || params.offset !== undefined;
      const query = {
        limit: params.limit,
        offset: params.offset,
        query: params.query?.trim(),
        sort: params.sort,
        order: params.order,
        library_id: params.library_id,
        ids: params.ids && params.ids.length > 0 ? params.ids.join(',') : undefined,
        directory: params.directory,
        metadata: params.metadata,
      };
      try {
        const page = readList(await core.get(TRACKS, { query, signal: params.signal }));
        const legacy = params.limit !== undefined && page.tracks.length > params.limit;
        return { ...page, pagination: legacy ? 'legacy' : 'paged' };
      } catch (error) {
        if (!paged || !(error instanceof ApiError) || (error.status !== 400 && error.status !== 501)) throw error;
        const all = readList(await core.get(TRACKS, { signal: params.signal }));
        return { ...all, pagination: 'legacy' };
      }
    },

    async listTrackInitials(scope: TrackScope = {}): Promise<TrackInitials> {
      return readTrackInitials(await core.get(`${TRACKS}/initials`, { query: scopeQuery(scope), signal: scope.signal }));
    },

    async trackStatistics(scope: Pick<TrackScope, 'query' | 'library_id' | 'signal'> = {}): Promise<TrackStatistics> {
      const query = { query: scope.query?.trim(), library_id: scope.library_id };
      return readTrackStatistics(await core.get(`${TRACKS}/stats`, { query, signal: scope.signal }));
    },

    async listTrackIds(scope: TrackScope = {}): Promise<TrackIdList> {
      return readTrackIds(await core.get(`${TRACKS}/ids`, { query: scopeQuery(scope), signal: scope.signal }));
    },

    async searchLyrics(params: { query: string; library_id?: string; signal?: AbortSignal }): Promise<LyricMatch[]> {
      const query = { query: params.query.trim(), library_id: params.library_id };
      return readLyricMatches(await core.get('/api/v1/lyrics/search', { query, signal: params.signal }), core.base);
    },
  };
}
