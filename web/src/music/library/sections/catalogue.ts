// The album and artist sections' catalogue: every track of the current library, search and sort,
// fetched as the ID list and then by ID in chunks, and grouped by album or artist label.
import { type QueryClient, queryOptions } from '@tanstack/react-query';
import { type ApiClient, mapIdChunks, queryKeys, type ScopeKey } from '../../../api';
import { trackAlbum, trackArtist } from '../../shared/labels';
import type { Track } from '../types';
import { type GroupOrder, type GroupRequest, orderGroups } from './grouping';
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

function labelsOf(tracks: readonly Track[], kind: GroupKind, from = 0, to = tracks.length): string[] {
  const label = kind === 'albums' ? trackAlbum : trackArtist;
  const out: string[] = new Array(Math.max(0, to - from));
  for (let i = from; i < to; i++) out[i - from] = label(tracks[i]).trim();
  return out;
}

/** Tracks read per task when labelling or grouping a catalogue, so the page keeps its frames. */
const SLICE = 10_000;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

async function buildGroupsInSlices(tracks: readonly Track[], { names, order, starts }: GroupOrder): Promise<TrackGroup[]> {
  const groups: TrackGroup[] = new Array(names.length);
  let done = 0;
  for (let g = 0; g < names.length; g++) {
    const list: Track[] = new Array(starts[g + 1] - starts[g]);
    for (let p = starts[g]; p < starts[g + 1]; p++) list[p - starts[g]] = tracks[order[p]];
    groups[g] = { name: names[g], tracks: list };
    done += list.length;
    if (done >= SLICE) {
      done = 0;
      await nextTask();
    }
  }
  return groups;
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

/**
 * Like groupTracks, with the sorting in a worker: a 100,000-track catalogue keeps the page
 * responsive. The labels go over in slices, one task each (copying 100,000 texts into one
 * message holds the page as long as the sorting would).
 */
export async function groupTracksAsync(tracks: readonly Track[], kind: GroupKind): Promise<TrackGroup[]> {
  const w = groupWorker();
  if (!w) return buildGroups(tracks, orderGroups(labelsOf(tracks, kind)));
  const id = nextRequest++;
  const answer = new Promise<GroupOrder>((resolve) => waiting.set(id, resolve));
  for (let from = 0; ; from += SLICE) {
    const to = Math.min(tracks.length, from + SLICE);
    w.postMessage({ id, labels: labelsOf(tracks, kind, from, to), last: to >= tracks.length } satisfies GroupRequest);
    if (to >= tracks.length) break;
    await nextTask();
  }
  return buildGroupsInSlices(tracks, await answer);
}
