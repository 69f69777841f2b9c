// Artist and format counts for the current library and search; a failure clears them.
import { useQuery } from '@tanstack/react-query';
import { useDeferredValue } from 'react';
import { type ApiClient, queryKeys, type TrackStatistics } from '../../../api';
import { browseScope } from './useTrackPage';

export function useStatistics(api: ApiClient, enabled: boolean, libraryId: string, query: string): TrackStatistics | null {
  // Counts do not depend on the order.
  const { query: q, library_id } = browseScope(libraryId, query, 'title-asc');
  const scope = { query: q, library_id };
  const { data, status } = useQuery({
    queryKey: queryKeys.trackStatistics(scope),
    queryFn: ({ signal }) => api.trackStatistics({ ...scope, signal }),
    enabled,
    // While the next scope loads, the last counts stay.
    placeholderData: (previous) => previous,
  });
  // The tiles can wait: the rows answering the same change render first.
  return useDeferredValue(status === 'success' ? data : null);
}
