import type { ApiCore } from './core/apiCore';
import { splitIdBatches } from './core/batches';
import { num, obj } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';

/** `paged`: the server honoured the request; `legacy`: an unpaged list answered instead. */
export type TrackPagination = 'paged' | 'legacy';

export interface TrackList {
  tracks: Track[];
  total: number;
  pagination: TrackPagination;
}

export function trackIdOps(core: ApiCore) {
  return {
    /** Tracks for identifiers, in batches sent at once; one failed batch fails the call. */
    async listTracksByIds(ids: readonly string[]): Promise<TrackList> {
      // An empty id would turn into an unfiltered listing, so it never reaches the server.
      const unique = [...new Set(ids)].filter((id) => typeof id === 'string' && id !== '');
      if (unique.length === 0) return { tracks: [], total: 0, pagination: 'paged' };
      const answers = await Promise.all(
        splitIdBatches(unique, core.base).map(async (batch) => {
          const raw = obj(await core.get('/api/v1/tracks', { query: { ids: batch.join(',') } }));
          const tracks = normalizeTracks(raw.tracks, core.base);
          return { tracks, total: num(raw.total, tracks.length) };
        }),
      );
      return {
        tracks: answers.flatMap((answer) => answer.tracks),
        total: answers.reduce((sum, answer) => sum + answer.total, 0),
        pagination: 'paged',
      };
    },
  };
}
