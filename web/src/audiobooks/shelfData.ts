// The shelf's server data: the book list and the continue list (with this browser's overlay),
// and the actions that open books, series and continue entries.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { type BookEntry, type ContinueEntry, describeError, queryKeys } from '../api';
import { useFrameServices } from '../frame/FrameContext';
import { useAudiobookEngine } from './AudiobookPlayerProvider';
import { readContinueOverlay } from './bookStorage';
import { chapterAt } from './geometry';
import { usePlayerOpener } from './openPlayer';
import { useShelfStore } from './shelfState';
import { mergeContinue } from './works';

export function useShelfData() {
  const { api } = useFrameServices();
  const books = useQuery({
    queryKey: queryKeys.audiobookList(),
    queryFn: ({ signal }) => api.listAudiobooks(undefined, { signal }),
  });
  const continued = useQuery({
    queryKey: queryKeys.audiobookContinue(),
    queryFn: ({ signal }) => api.listContinueAudiobooks({ signal }),
  });
  const entries: BookEntry[] = books.data ?? [];
  const continueEntries: ContinueEntry[] = continued.data ? mergeContinue(continued.data, readContinueOverlay()) : [];
  const error = books.error ?? continued.error;
  return {
    entries,
    continueEntries,
    loading: books.isPending || continued.isPending,
    error: error ? describeError(error) : null,
  };
}

/** Opening a book, a series, or continuing an entry; the view switches with them. */
export function useShelfActions() {
  const { api, notify, setAudiobookView } = useFrameServices();
  const shelf = useShelfStore();
  const engine = useAudiobookEngine();
  const client = useQueryClient();
  const openPlayer = usePlayerOpener();

  const openBook = useCallback(
    (bookId: string) => {
      shelf.setState({ bookId });
      setAudiobookView('detail');
    },
    [shelf, setAudiobookView],
  );

  const openSeries = useCallback(
    (seriesId: string) => {
      shelf.setState({ seriesId });
      setAudiobookView('series');
    },
    [shelf, setAudiobookView],
  );

  const continueEntry = useCallback(
    async (entry: ContinueEntry) => {
      try {
        const [detail, bookmarks] = await Promise.all([
          client.fetchQuery({ queryKey: queryKeys.audiobookDetail(entry.book.id), queryFn: () => api.getAudiobook(entry.book.id), staleTime: 30_000 }),
          api.listAudiobookBookmarks(entry.book.id),
        ]);
        client.setQueryData(queryKeys.audiobookBookmarks(entry.book.id), bookmarks);
        let position = 0;
        if (entry.current_chapter_index >= 0) {
          const found = detail.chapters.findIndex((c) => c.chapter_index === entry.current_chapter_index);
          position = found >= 0 ? found : 0;
        } else if (entry.progress.current_track_id) {
          position = chapterAt(detail.chapters, entry.progress.current_track_id, entry.progress.position_ms);
        }
        shelf.setState({ bookId: entry.book.id });
        void engine.playChapter(detail, position, entry.progress.position_ms, true);
        openPlayer();
      } catch (error) {
        notify(describeError(error), 'error');
      }
    },
    [api, client, engine, notify, openPlayer, shelf],
  );

  return { openBook, openSeries, continueEntry };
}
