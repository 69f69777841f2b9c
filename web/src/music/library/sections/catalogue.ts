// The album and artist sections' catalogue: every track of the current library, search and sort,
// fetched as the ID list and then by ID in chunks, and grouped by album or artist label.
import { type QueryClient, queryOptions } from '@tanstack/react-query';
import { type ApiClient, mapIdChunks, queryKeys, type ScopeKey } from '../../../api';
import { trackAlbum, trackArtist } from '../../shared/labels';
import type { Track } from '../types';
import { type GroupOrder, orderGroups } from './grouping';
import GroupWorker from './groupWorker?worker&inline';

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
  // Each chunk is put in ID order as it arrives: ordering 100,000 tracks at the end would hold the page.
  return mapIdChunks(
    ids,
    async (chunk) => {
      signal?.throwIfAborted();
      return inIdOrder(chunk, (await api.listTracksByIds(chunk)).tracks);
    },
    CATALOGUE_WORKERS,
  );
}

/** The tracks of `ids` in that order, leaving out IDs the answer lacks. */
function inIdOrder(ids: readonly string[], tracks: readonly Track[]): Track[] {
  if (tracks.length === ids.length && tracks.every((t, i) => t.id === ids[i])) return tracks as Track[];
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

function labelsOf(tracks: readonly Track[], kind: GroupKind): string[] {
  const label = kind === 'albums' ? trackAlbum : trackArtist;
  return tracks.map((t) => label(t).trim());
}

function buildGroups(tracks: readonly Track[], { names, order, starts }: GroupOrder): TrackGroup[] {
  return names.map((name, g) => {
    const list: Track[] = [];
    for (let p = starts[g]; p < starts[g + 1]; p++) list.push(tracks[order[p]]);
    return { name, tracks: list };
  });
}

/** Groups by album or artist label; groups by name (zh-CN collation), tracks in catalogue order. */
export function groupTracks(tracks: readonly Track[], kind: GroupKind): TrackGroup[] {
  return buildGroups(tracks, orderGroups(labelsOf(tracks, kind)));
}

// One worker for the page, made on first use; without workers the grouping runs here.
let worker: Worker | null | undefined;
let nextRequest = 1;
const waiting = new Map<number, (order: GroupOrder) => void>();

function groupWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker = typeof Worker === 'undefined' ? null : new GroupWorker();
    worker?.addEventListener('message', (e: MessageEvent<GroupOrder & { id: number }>) => {
      waiting.get(e.data.id)?.(e.data);
      waiting.delete(e.data.id);
    });
  } catch {
    worker = null;
  }
  return worker;
}

/** Like groupTracks, with the sorting in a worker: a 100,000-track catalogue keeps the page responsive. */
export async function groupTracksAsync(tracks: readonly Track[], kind: GroupKind): Promise<TrackGroup[]> {
  const w = groupWorker();
  const labels = labelsOf(tracks, kind);
  if (!w) return buildGroups(tracks, orderGroups(labels));
  const id = nextRequest++;
  const order = await new Promise<GroupOrder>((resolve) => {
    waiting.set(id, resolve);
    w.postMessage({ id, labels });
  });
  return buildGroups(tracks, order);
}
