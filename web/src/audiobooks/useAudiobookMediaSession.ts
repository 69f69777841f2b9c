// Binds the system media controls to the audiobook player outside the music mode.
import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import type { ApiClient } from '../api';
import { useFrameServices } from '../frame/FrameContext';
import { audiobookSeekDelta, audiobookSessionMetadata } from '../music/player/mediaSession';
import { applyPositionState, applySessionMetadata, bindSessionActions } from '../music/player';
import type { AudiobookEngine } from './engine';
import { chapterStart } from './geometry';

export function useAudiobookMediaSession(engine: AudiobookEngine, active: boolean): void {
  const { api } = useFrameServices();
  const detail = useStore(engine.store, (s) => s.detail);
  const chapter = useStore(engine.store, (s) => s.chapter);
  const playing = useStore(engine.store, (s) => s.playing);
  const chapterDuration = useStore(engine.store, (s) => s.chapterDuration);
  const chapterPosition = useStore(engine.store, (s) => s.chapterPosition);
  const cover = useCoverUrl(api, active ? detail?.book.id : undefined);

  useEffect(() => {
    if (!active || !detail) return;
    return () => applySessionMetadata(null, false);
  }, [active, detail]);

  useEffect(() => {
    if (!active || !detail) return;
    applySessionMetadata(
      audiobookSessionMetadata({
        bookTitle: detail.book.title,
        author: detail.book.author || detail.book.narrator,
        chapterTitle: chapter?.chapter_title || chapter?.track.title,
        coverUrl: cover,
      }),
      playing,
    );
  }, [active, detail, chapter, playing, cover]);

  useEffect(() => {
    if (!active || !detail) return;
    applyPositionState(chapterDuration, chapterPosition);
  }, [active, detail, chapterDuration, chapterPosition]);

  useEffect(() => {
    if (!active || !detail) return;
    return bindSessionActions({
      toggle: engine.toggle,
      previous: () => engine.changeChapter(-1),
      next: () => engine.changeChapter(1),
      seekTo: (seconds) => {
        const s = engine.getState();
        if (s.detail) engine.seekTo(chapterStart(s.detail.chapters, s.chapterIndex) + seconds);
      },
      seekBackward: (offset) => engine.seekBy(audiobookSeekDelta('backward', offset)),
      seekForward: (offset) => engine.seekBy(audiobookSeekDelta('forward', offset)),
    });
  }, [active, detail, engine]);
}

/** The book's cover address at the size the system controls show. */
function useCoverUrl(api: ApiClient, bookId: string | undefined): string | undefined {
  const [url, setUrl] = useState<{ bookId: string; url: string } | null>(null);
  useEffect(() => {
    if (!bookId) return;
    let live = true;
    api.audiobookCoverUrl(bookId, 1024).then(
      (u) => live && setUrl({ bookId, url: u }),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [api, bookId]);
  return url && url.bookId === bookId ? url.url : undefined;
}
