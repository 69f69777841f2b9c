// Loads and parses one track's lyrics; an answer for a previous track is dropped.
import { useEffect, useState } from 'react';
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

export function useLyrics(fetchLyrics: (id: string) => Promise<LyricsText>, trackId: string | null): LyricsState {
  const [state, setState] = useState<{ id: string | null; value: LyricsState }>({ id: null, value: { status: 'idle' } });
  useEffect(() => {
    if (!trackId) {
      setState({ id: null, value: { status: 'idle' } });
      return;
    }
    let current = true;
    setState({ id: trackId, value: { status: 'loading' } });
    fetchLyrics(trackId).then(
      (answer) => {
        if (!current) return;
        const lines = answer.content.trim() ? parseLyrics(answer.content) : [];
        setState({
          id: trackId,
          value: lines.length > 0 ? { status: 'ready', encoding: answer.encoding.trim() || 'UTF-8', lines } : { status: 'empty' },
        });
      },
      (error: unknown) => {
        if (!current) return;
        const notFound = error instanceof ApiError && error.status === 404;
        setState({ id: trackId, value: notFound ? { status: 'empty', notFound: error } : { status: 'error', error } });
      },
    );
    return () => {
      current = false;
    };
  }, [fetchLyrics, trackId]);
  return state.id === trackId ? state.value : trackId ? { status: 'loading' } : { status: 'idle' };
}
