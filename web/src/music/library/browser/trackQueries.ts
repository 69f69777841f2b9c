// The library screen's server answers as cache entries: one options builder per answer, shared
// by the hooks that show them and the code that fetches them ahead (the letter-jump check).
import { queryOptions } from '@tanstack/react-query';
import { type ApiClient, queryKeys, type ScopeKey, type TrackInitials } from '../../../api';
import type { Track } from '../types';

export interface TrackPage {
  tracks: Track[];
  total: number;
}


export function trackPageQuery(api: ApiClient, scope: ScopeKey, limit: number, offset: number) {
  return queryOptions({
    queryKey: queryKeys.trackPage(scope, limit, offset),
    queryFn: async ({ signal }): Promise<TrackPage> => {
      const page = await api.listTracks({ ...scope, limit, offset, signal });
      if (page.pagination === 'legacy') {
        // The server sent everything: page it here.
        return { tracks: page.tracks.slice(offset, offset + limit), total: page.tracks.length };
      }
      return { tracks: page.tracks, total: Math.max(page.total, page.tracks.length) };
    },
    // Pages are not kept once off screen: paging through thousands would hold every one of them.
    gcTime: 0,
  });
}

export function trackInitialsQuery(api: ApiClient, scope: ScopeKey) {
  return queryOptions({
    queryKey: queryKeys.trackInitials(scope),
    queryFn: ({ signal }): Promise<TrackInitials> => api.listTrackInitials({ ...scope, signal }),
  });
}

/** The whole ID list of a scope (the queue when a row is played); kept until the catalogue changes. */
export function trackIdsQuery(api: ApiClient, scope: ScopeKey) {
  return queryOptions({
    queryKey: queryKeys.trackIds(scope),
    queryFn: async ({ signal }) => (await api.listTrackIds({ ...scope, signal })).ids,
    staleTime: Infinity,
  });
}
