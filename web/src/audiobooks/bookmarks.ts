// The open book's bookmarks: list, add (with a note the user types), delete, jump.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { type AudiobookBookmark, type BookDetail, describeError, queryKeys } from '../api';
import { useFrameServices } from '../frame/FrameContext';
import { useAudiobookEngine } from './AudiobookPlayerProvider';
import { usePlayerOpener } from './openPlayer';

export function useBookmarks(bookId: string | null) {
  const { api, notify } = useFrameServices();
  const openPlayer = usePlayerOpener();
  const engine = useAudiobookEngine();
  const client = useQueryClient();
  const query = useQuery({
    queryKey: queryKeys.audiobookBookmarks(bookId ?? ''),
    queryFn: ({ signal }) => api.listAudiobookBookmarks(bookId!, { signal }),
    enabled: bookId !== null,
  });

  const add = useCallback(async () => {
    const s = engine.getState();
    if (!s.detail || !s.chapter) return;
    const typed = window.prompt('书签备注', s.chapter.chapter_title);
    const bookIdNow = s.detail.book.id;
    try {
      const mark = await engine.addBookmark(typed ?? '');
      if (!mark) return;
      client.setQueryData<AudiobookBookmark[]>(queryKeys.audiobookBookmarks(bookIdNow), (list) => [...(list ?? []), mark]);
      notify('书签已添加', 'success');
    } catch (error) {
      notify(describeError(error), 'error');
    }
  }, [client, engine, notify]);

  const remove = useCallback(
    async (mark: AudiobookBookmark) => {
      try {
        await api.deleteAudiobookBookmark(mark.book_id, mark.id);
        client.setQueryData<AudiobookBookmark[]>(queryKeys.audiobookBookmarks(mark.book_id), (list) => (list ?? []).filter((m) => m.id !== mark.id));
      } catch {
        /* the list keeps it; the next read shows the truth */
      }
    },
    [api, client],
  );

  const jump = useCallback(
    (detail: BookDetail | null, mark: AudiobookBookmark) => {
      if (!detail) return;
      if (engine.jumpToBookmark(detail, mark)) openPlayer();
    },
    [engine, openPlayer],
  );

  return { bookmarks: query.data ?? [], add, remove, jump };
}
