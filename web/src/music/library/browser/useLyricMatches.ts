// Tracks whose lyrics match the search, asked 300 ms after the last keystroke.
import { useQuery } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { type ApiClient, queryKeys, scopeKey, type Track } from '../../../api';
import { libraryParam } from './useTrackPage';

export const LYRIC_SEARCH_DELAY_MS = 300;
export const LYRIC_SEARCH_MIN_CHARS = 3;

export function lyricSearchApplies(search: string): boolean {
  return Array.from(search.trim()).length >= LYRIC_SEARCH_MIN_CHARS;
}

// One empty list: clearing it again on every short keystroke must not re-render.
const NONE: Track[] = [];

export function useLyricMatches(api: ApiClient, search: string, libraryId: string) {
  const applies = lyricSearchApplies(search);
  // The search text once typing has paused.
  const [settledSearch, setSettledSearch] = useState<string | null>(null);
  useEffect(() => {
    if (!applies) return;
    const timer = setTimeout(() => setSettledSearch(search), LYRIC_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [applies, search]);

  const current = applies && settledSearch === search;
  const scope = scopeKey({ query: search.trim(), library_id: libraryParam(libraryId) });
  const { data, status, isFetching } = useQuery({
    queryKey: queryKeys.lyricSearch(scope),
    queryFn: async ({ signal }) => (await api.searchLyrics({ query: search.trim(), library_id: scope.library_id, signal })).map((r) => r.track),
    enabled: current,
    // The last matches stay while the next search waits for typing to pause.
    placeholderData: (previous) => previous,
  });
  return { matches: applies && status === 'success' ? data : NONE, searching: current && isFetching };
}
