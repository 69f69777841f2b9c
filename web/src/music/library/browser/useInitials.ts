// The initials index behind the letter rail; a failure hides the rail.
import { startTransition, useEffect, useState } from 'react';
import type { ApiClient, TrackInitials } from '../../../api';
import { sortParams, type SortKey } from '../sort';
import { libraryParam } from './useTrackPage';

export function useInitials(api: ApiClient, enabled: boolean, libraryId: string, query: string, sort: SortKey, reloadToken: number) {
  const [index, setIndex] = useState<TrackInitials | null>(null);
  useEffect(() => {
    if (!enabled) {
      setIndex(null);
      return;
    }
    let cancelled = false;
    const controller = new AbortController();
    const { sort: field, order } = sortParams(sort);
    api
      .listTrackInitials({ query: query.trim(), sort: field, order, library_id: libraryParam(libraryId), signal: controller.signal })
      // The rail can wait: the rows answering the same change render first.
      .then((answer) => !cancelled && startTransition(() => setIndex(answer)))
      .catch(() => !cancelled && startTransition(() => setIndex(null)));
    return () => {
      cancelled = true;
      controller.abort();
    };
  }, [api, enabled, libraryId, query, sort, reloadToken]);
  return index && index.ready ? index : null;
}
