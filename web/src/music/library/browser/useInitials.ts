// The initials index behind the letter rail; a failure hides the rail.
import { useQuery } from '@tanstack/react-query';
import { useDeferredValue } from 'react';
import type { ApiClient, TrackInitials } from '../../../api';
import type { SortKey } from '../sort';
import { trackInitialsQuery } from './trackQueries';
import { browseScope } from './useTrackPage';

export function useInitials(api: ApiClient, enabled: boolean, libraryId: string, query: string, sort: SortKey): TrackInitials | null {
  const { data, status } = useQuery({
    ...trackInitialsQuery(api, browseScope(libraryId, query, sort)),
    enabled,
    // While the next index loads, the last one stays.
    placeholderData: (previous) => previous,
  });
  const index = enabled && status === 'success' && data.ready ? data : null;
  // The rail can wait: the rows answering the same change render first.
  return useDeferredValue(index);
}
