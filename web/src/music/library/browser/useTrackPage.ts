// Loads the current page: newest request wins, out-of-range offsets settle on the last page,
// and a letter jump that landed off its first track is corrected once from a fresh index.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import { type ApiClient, describeError } from '../../../api';
import { browse } from '../browseStore';
import type { InitialEntry } from '../initials';
import { lastPageOffset } from '../paging';
import { sortParams, type SortKey } from '../sort';
import type { Track } from '../types';

export interface PageRequest {
  libraryId: string;
  query: string;
  sort: SortKey;
  pageSize: number;
  offset: number;
  pendingJump: InitialEntry | null;
  reloadToken: number;
}

export interface PageState {
  tracks: Track[];
  total: number;
  loading: boolean;
  error: string | null;
  /** The parameters the shown tracks belong to. */
  loadedOffset: number;
}

// What the hook keeps: the last answer (or failure) and the request it settled.
interface Settled extends Omit<PageState, 'loading'> {
  key: string | null;
  libraryId: string | null;
}

const EMPTY: Settled = { tracks: [], total: 0, error: null, loadedOffset: 0, key: null, libraryId: null };

export function libraryParam(libraryId: string): string | undefined {
  return libraryId === 'all' ? undefined : libraryId;
}

export function useTrackPage(api: ApiClient, request: PageRequest, enabled: boolean): PageState {
  const [settled, setSettled] = useState<Settled>(EMPTY);
  const generation = useRef(0);
  const jumpRef = useRef(request.pendingJump);
  jumpRef.current = request.pendingJump;

  const { libraryId, query, sort, pageSize, offset, reloadToken } = request;
  // Loading is read off the request itself: the busy state shows in the same render as the
  // change that caused it, with no second render (and frame) while the request is out.
  const key = JSON.stringify([libraryId, query, sort, pageSize, offset, reloadToken]);

  // Started in the commit that changes the request: a search (a deferred render) would otherwise
  // send it only after the next frame, in the passive effects' own task.
  useLayoutEffect(() => {
    if (!enabled) return;
    const mine = ++generation.current;
    const controller = new AbortController();
    const { sort: sortField, order } = sortParams(sort);
    const scope = { query: query.trim(), sort: sortField, order, library_id: libraryParam(libraryId) };

    void (async () => {
      try {
        const page = await api.listTracks({ ...scope, limit: pageSize, offset, signal: controller.signal });
        if (mine !== generation.current) return;
        let tracks = page.tracks;
        let total = page.total;
        if (page.pagination === 'legacy') {
          // The server sent everything: page it here.
          total = tracks.length;
          tracks = tracks.slice(offset, offset + pageSize);
        }
        if (total > 0 && tracks.length === 0 && offset > 0) {
          const last = lastPageOffset(total, pageSize);
          if (last !== offset) {
            browse.setOffset(last);
            return;
          }
        }
        const jump = jumpRef.current;
        if (jump && jump.offset === offset && jump.track_id && tracks[0]?.id !== jump.track_id) {
          const index = await api.listTrackInitials({ ...scope, signal: controller.signal }).catch(() => null);
          if (mine !== generation.current) return;
          // A jump chosen meanwhile to this same offset sends no request of its own: this page
          // settles it, uncorrected, rather than staying busy.
          const fresh = jumpRef.current === jump ? index?.initials.find((e) => e.initial === jump.initial) : undefined;
          if (fresh && fresh.track_id && fresh.offset !== undefined && fresh.offset !== offset) {
            browse.jump(fresh, fresh.offset);
            return;
          }
        }
        const landed = jumpRef.current;
        if (landed && landed.offset === offset) browse.jump(null, offset);
        setSettled({ tracks, total: Math.max(total, tracks.length), error: null, loadedOffset: offset, key, libraryId });
      } catch (error) {
        if (mine !== generation.current) return;
        const message = describeError(error);
        setSettled((s) => (s.libraryId === libraryId ? { ...s, error: message, key } : { ...EMPTY, error: message, key, libraryId }));
      }
    })();
    return () => controller.abort();
  }, [api, enabled, key, libraryId, query, sort, pageSize, offset]);

  const loading = enabled && settled.key !== key;
  // Another library's tracks must not linger while the new one loads.
  const stale = loading && settled.libraryId !== null && settled.libraryId !== libraryId;
  return useMemo(
    () => ({
      tracks: stale ? NO_TRACKS : settled.tracks,
      total: stale ? 0 : settled.total,
      loading,
      error: stale ? null : settled.error,
      loadedOffset: settled.loadedOffset,
    }),
    [settled, loading, stale],
  );
}

const NO_TRACKS: Track[] = [];
