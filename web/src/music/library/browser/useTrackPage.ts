// Shows the current page from the answer cache: the newest request wins, out-of-range offsets
// settle on the last page, and a letter jump that landed off its first track is corrected once
// from a fresh index before the page is shown.
import { hashKey, QueryObserver, type QueryObserverResult, useQueryClient } from '@tanstack/react-query';
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import { type ApiClient, describeError, scopeKey } from '../../../api';
import { browse } from '../browseStore';
import type { InitialEntry } from '../initials';
import { lastPageOffset } from '../paging';
import { sortParams, type SortKey } from '../sort';
import type { Track } from '../types';
import { type TrackPage, trackInitialsQuery, trackPageQuery } from './trackQueries';

export interface PageRequest {
  libraryId: string;
  query: string;
  sort: SortKey;
  pageSize: number;
  offset: number;
  pendingJump: InitialEntry | null;
}

export interface PageState {
  tracks: Track[];
  total: number;
  loading: boolean;
  error: string | null;
  /** The parameters the shown tracks belong to. */
  loadedOffset: number;
}

// What the hook shows: the last answer (or failure) it accepted and the request it settled.
interface Settled extends Omit<PageState, 'loading'> {
  key: string | null;
  libraryId: string | null;
  /** The shown request is being asked again. */
  reloading: boolean;
}

const EMPTY: Settled = { tracks: [], total: 0, error: null, loadedOffset: 0, key: null, libraryId: null, reloading: false };

export function libraryParam(libraryId: string): string | undefined {
  return libraryId === 'all' ? undefined : libraryId;
}

/** The scope of a track list as the server and the cache keys see it. */
export function browseScope(libraryId: string, query: string, sort: SortKey) {
  const { sort: field, order } = sortParams(sort);
  return scopeKey({ query: query.trim(), sort: field, order, library_id: libraryParam(libraryId) });
}

export function useTrackPage(api: ApiClient, request: PageRequest, enabled: boolean): PageState {
  const client = useQueryClient();
  const [settled, setSettled] = useState<Settled>(EMPTY);
  const { libraryId, query, sort, pageSize, offset, pendingJump } = request;
  const jumpRef = useRef(pendingJump);
  useLayoutEffect(() => {
    jumpRef.current = pendingJump;
  }, [pendingJump]);

  const scope = useMemo(() => browseScope(libraryId, query, sort), [libraryId, query, sort]);
  const options = useMemo(() => trackPageQuery(api, scope, pageSize, offset), [api, scope, pageSize, offset]);
  // Loading is read off the request itself: the busy state shows in the same render as the
  // change that caused it, with no second render (and frame) while the request is out.
  const key = hashKey(options.queryKey);

  // Watched from the commit that changes the request, so the request leaves at once (a search is a
  // deferred render, whose passive effects would wait for the next frame). Only settled answers
  // render: the cache's own progress reports do not re-render the whole screen.
  useLayoutEffect(() => {
    if (!enabled) return;
    let live = true;
    const observer = new QueryObserver(client, options);

    const settle = async ({ tracks, total }: TrackPage) => {
      if (total > 0 && tracks.length === 0 && offset > 0) {
        const last = lastPageOffset(total, pageSize);
        if (last !== offset) {
          browse.setOffset(last);
          return;
        }
      }
      const jump = jumpRef.current;
      if (jump && jump.offset === offset && jump.track_id && tracks[0]?.id !== jump.track_id) {
        const index = await client.fetchQuery({ ...trackInitialsQuery(api, scope), staleTime: 0 }).catch(() => null);
        if (!live) return;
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
      setSettled({ tracks, total, error: null, loadedOffset: offset, key, libraryId, reloading: false });
    };

    const onResult = (result: QueryObserverResult<TrackPage>) => {
      if (!live) return;
      if (result.isFetching) {
        // Asked again (an invalidation) after it settled: busy until the new answer.
        setSettled((s) => (s.key === key && !s.reloading ? { ...s, reloading: true } : s));
        return;
      }
      if (result.status === 'error') {
        const message = describeError(result.error);
        setSettled((s) =>
          s.libraryId === libraryId ? { ...s, error: message, key, reloading: false } : { ...EMPTY, error: message, key, libraryId },
        );
      } else if (result.status === 'success') {
        void settle(result.data);
      }
    };
    const unsubscribe = observer.subscribe(onResult);
    // A cached answer shows at once.
    onResult(observer.getCurrentResult());
    return () => {
      live = false;
      unsubscribe();
    };
  }, [api, client, enabled, options, key, libraryId, offset, pageSize, scope]);

  const loading = enabled && (settled.key !== key || settled.reloading);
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
