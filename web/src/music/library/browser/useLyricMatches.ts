// Tracks whose lyrics match the search, asked 300 ms after the last keystroke.
import { useEffect, useState } from 'react';
import type { ApiClient, Track } from '../../../api';
import { libraryParam } from './useTrackPage';

export const LYRIC_SEARCH_DELAY_MS = 300;
export const LYRIC_SEARCH_MIN_CHARS = 3;

export function lyricSearchApplies(search: string): boolean {
  return Array.from(search.trim()).length >= LYRIC_SEARCH_MIN_CHARS;
}

// One empty list: clearing it again on every short keystroke must not re-render.
const NONE: Track[] = [];

export function useLyricMatches(api: ApiClient, search: string, libraryId: string) {
  const [matches, setMatches] = useState<Track[]>(NONE);
  const [searching, setSearching] = useState(false);
  useEffect(() => {
    if (!lyricSearchApplies(search)) {
      setMatches(NONE);
      setSearching(false);
      return;
    }
    let cancelled = false;
    const controller = new AbortController();
    const timer = setTimeout(() => {
      setSearching(true);
      api
        .searchLyrics({ query: search.trim(), library_id: libraryParam(libraryId), signal: controller.signal })
        .then((results) => !cancelled && setMatches(results.map((r) => r.track)))
        .catch(() => !cancelled && setMatches(NONE))
        .finally(() => !cancelled && setSearching(false));
    }, LYRIC_SEARCH_DELAY_MS);
    return () => {
      cancelled = true;
      clearTimeout(timer);
      controller.abort();
    };
  }, [api, search, libraryId]);
  return { matches, searching };
}
