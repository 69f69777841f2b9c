// Loads and parses one track's lyrics through the answer cache: the drawer and the full player
// showing the same track share one request, and an answer for a previous track never shows.
import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { queryKeys } from '../../../api';
import { ApiError } from '../../../api/core/errors';
import type { LyricsText } from '../../../api/lyrics';
import { parseLyrics } from './parse';
import type { LyricLine } from './types';

export type LyricsState =
  | { status: 'idle' }
  | { status: 'loading' }
  | { status: 'empty'; /** The 404 answer when the track has no lyrics file. */ notFound?: unknown }
  | { status: 'error'; error: unknown }
  | { status: 'ready'; encoding: string; lines: LyricLine[] };

type Fetched = { kind: 'text'; answer: LyricsText } | { kind: 'missing'; error: ApiError };

export function useLyrics(
  fetchLyrics: (id: string, call?: { signal?: AbortSignal }) => Promise<LyricsText>,
  trackId: string | null,
): LyricsState {
  const { data, error, status } = useQuery({
    queryKey: queryKeys.lyrics(trackId ?? ''),
    queryFn: async ({ signal }): Promise<Fetched> => {
      try {
        return { kind: 'text', answer: await fetchLyrics(trackId ?? '', { signal }) };
      } catch (e) {
        // No lyrics file is an answer worth keeping, not a failure.
        if (e instanceof ApiError && e.status === 404) return { kind: 'missing', error: e };
        throw e;
      }
    },
    enabled: trackId !== null && trackId !== '',
  });
  return useMemo((): LyricsState => {
    if (!trackId) return { status: 'idle' };
    if (status === 'error') return { status: 'error', error };
    if (status !== 'success') return { status: 'loading' };
    if (data.kind === 'missing') return { status: 'empty', notFound: data.error };
    const lines = data.answer.content.trim() ? parseLyrics(data.answer.content) : [];
    return lines.length > 0 ? { status: 'ready', encoding: data.answer.encoding.trim() || 'UTF-8', lines } : { status: 'empty' };
  }, [trackId, status, data, error]);
}
