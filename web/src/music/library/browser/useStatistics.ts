// Artist and format counts for the current library and search; a failure clears them.
import { startTransition, useEffect, useRef, useState } from 'react';
import type { ApiClient, TrackStatistics } from '../../../api';
import { libraryParam } from './useTrackPage';

export function useStatistics(api: ApiClient, enabled: boolean, libraryId: string, query: string, reloadToken: number) {
  const [stats, setStats] = useState<TrackStatistics | null>(null);
  const generation = useRef(0);
  useEffect(() => {
    if (!enabled) return;
    const mine = ++generation.current;
    const controller = new AbortController();
    api
      .trackStatistics({ query: query.trim(), library_id: libraryParam(libraryId), signal: controller.signal })
      // The tiles can wait: the rows answering the same change render first.
      .then((answer) => mine === generation.current && startTransition(() => setStats(answer)))
      .catch(() => mine === generation.current && startTransition(() => setStats(null)));
    return () => controller.abort();
  }, [api, enabled, libraryId, query, reloadToken]);
  return stats;
}
