import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { LyricsText } from '../../../api/lyrics';
import { AnswerCache } from '../../../frame/testing';
import { useLyrics } from './useLyrics';

function deferredLyrics() {
  const waiting = new Map<string, (answer: LyricsText) => void>();
  const fetchLyrics = vi.fn((id: string) => new Promise<LyricsText>((ok) => waiting.set(id, ok)));
  const answer = (id: string, content: string) => waiting.get(id)!({ track_id: id, encoding: 'UTF-8', content });
  return { fetchLyrics, answer };
}

describe('useLyrics', () => {
  it('sends one request when the drawer and the full player show the same track', async () => {
    const { fetchLyrics, answer } = deferredLyrics();
    const { result } = renderHook(() => [useLyrics(fetchLyrics, 'a'), useLyrics(fetchLyrics, 'a')], { wrapper: AnswerCache });
    await waitFor(() => expect(fetchLyrics).toHaveBeenCalledTimes(1));
    await act(async () => answer('a', '[00:01.00]la'));
    await waitFor(() => expect(result.current.map((s) => s.status)).toEqual(['ready', 'ready']));
    expect(fetchLyrics).toHaveBeenCalledTimes(1);
  });

  it('never shows the answer for the track it showed before', async () => {
    const { fetchLyrics, answer } = deferredLyrics();
    const { result, rerender } = renderHook(({ id }) => useLyrics(fetchLyrics, id), { wrapper: AnswerCache, initialProps: { id: 'a' } });
    await waitFor(() => expect(fetchLyrics).toHaveBeenCalledWith('a', expect.anything()));
    rerender({ id: 'b' });
    await act(async () => answer('a', '[00:01.00]old track'));
    expect(result.current.status).toBe('loading');
    await act(async () => answer('b', '[00:01.00]new track'));
    await waitFor(() => expect(result.current).toMatchObject({ status: 'ready', lines: [expect.objectContaining({ text: 'new track' })] }));
  });
});
