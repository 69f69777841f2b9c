// The album and artist sections' catalogue: every track of the current library, search and sort,
// fetched as the ID list and then by ID in chunks, and grouped by album or artist label.
import { type QueryClient, queryOptions } from '@tanstack/react-query';
import { type ApiClient, mapIdChunks, queryKeys, type ScopeKey } from '../../../api';
import { trackAlbum, trackArtist } from '../../shared/labels';
import type { Track } from '../types';

/** Catalogues kept; the least recently stored leaves first. */
export const CATALOGUE_CACHE_LIMIT = 4;
export const CATALOGUE_WORKERS = 4;

export type GroupKind = 'albums' | 'artists';

export interface TrackGroup {
  name: string;
  tracks: Track[];
}

export async function loadCatalogue(api: Pick<ApiClient, 'listTrackIds' | 'listTracksByIds'>, scope: ScopeKey, signal?: AbortSignal): Promise<Track[]> {
  const { ids } = await api.listTrackIds({ ...scope, signal });
  const tracks = await mapIdChunks(
    ids,
    async (chunk) => {
      signal?.throwIfAborted();
      return (await api.listTracksByIds(chunk)).tracks;
    },
    CATALOGUE_WORKERS,
  );
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const out: Track[] = [];
  for (const id of ids) {
    const t = byId.get(id);
    if (t) out.push(t);
  }
  return out;
}

export function catalogueQuery(api: ApiClient, client: QueryClient, scope: ScopeKey) {
  return queryOptions({
    queryKey: queryKeys.trackCatalogue(scope),
    queryFn: async ({ signal }) => {
      const tracks = await loadCatalogue(api, scope, signal);
      // Runs before this answer is stored: keep room for it among the newest.
      pruneCatalogues(client, CATALOGUE_CACHE_LIMIT - 1, queryKeys.trackCatalogue(scope));
      return tracks;
    },
    staleTime: Infinity,
    gcTime: Infinity,
    // A reload answers a new list anyway; comparing 100,000 tracks deeply with the last one would
    // hold the page for nothing.
    structuralSharing: false,
  });
}

function pruneCatalogues(client: QueryClient, keep: number, current: readonly unknown[]): void {
  const cache = client.getQueryCache();
  const currentHash = JSON.stringify(current);
  const stored = cache
    .findAll({ queryKey: ['tracks', 'catalogue'] })
    .filter((q) => q.state.data !== undefined && JSON.stringify(q.queryKey) !== currentHash)
    .sort((a, b) => b.state.dataUpdatedAt - a.state.dataUpdatedAt);
  for (const q of stored.slice(keep)) cache.remove(q);
}

const collator = new Intl.Collator('zh-CN');

/** Groups by album or artist label; groups by name (zh-CN collation), tracks in catalogue order. */
export function groupTracks(tracks: readonly Track[], kind: GroupKind): TrackGroup[] {
  const label = kind === 'albums' ? trackAlbum : trackArtist;
  const groups = new Map<string, Track[]>();
  for (const t of tracks) {
    const name = label(t).trim();
    const list = groups.get(name);
    if (list) list.push(t);
    else groups.set(name, [t]);
  }
  return [...groups].map(([name, list]) => ({ name, tracks: list })).sort((a, b) => collator.compare(a.name, b.name));
}
