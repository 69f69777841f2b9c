// The discovery answer (reused for 30 s) and the page's live search.
import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { queryKeys, type Track } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';

export const DISCOVERY_FRESH_MS = 30_000;
export const SEARCH_QUIET_MS = 300;
export const SEARCH_LIMIT = 50;

export function useDiscoveryData() {
  const { api } = useFrameServices();
  return useQuery({
    queryKey: queryKeys.discovery(),
    queryFn: ({ signal }) => api.discovery({ signal }),
    staleTime: DISCOVERY_FRESH_MS,
  });
}

/** The text once typing has paused. */
export function useSettledText(value: string, quietMs = SEARCH_QUIET_MS): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), quietMs);
    return () => clearTimeout(timer);
  }, [value, quietMs]);
  return settled;
}

/** Tracks whose title, artist or album match, over every library; a failure reads as no results. */
export function useDiscoverySearch(text: string): Track[] {
  const { api } = useFrameServices();
  const trimmed = text.trim();
  const result = useQuery({
    queryKey: queryKeys.discoverySearch(trimmed),
    queryFn: async ({ signal }) => {
      try {
        const page = await api.listTracks({ query: trimmed, limit: SEARCH_LIMIT, offset: 0, sort: 'title', order: 'asc', signal });
        return page.tracks;
      } catch {
        return [];
      }
    },
    enabled: trimmed !== '',
    placeholderData: keepPreviousData,
  });
  return trimmed === '' ? [] : (result.data ?? []);
}
