// A book: cover, text, "继续播放", the paged chapter list and the bookmarks.
import { useQuery } from '@tanstack/react-query';
import { useEffect, useMemo } from 'react';
import { describeError, queryKeys } from '../api';
import { useFrameServices } from '../frame/FrameContext';
import { Icon } from '../frame/Icon';
import { useAudiobook, useAudiobookEngine } from './AudiobookPlayerProvider';
import { BookCover } from './BookCover';
import { BookmarkList } from './BookmarkList';
import { readResumeChapter, writeResumeChapter } from './bookStorage';
import { useBookmarks } from './bookmarks';
import { ChapterPager } from './ChapterPager';
import { resumeTarget, sameTarget } from './resume';
import { chapterAt } from './geometry';
import { usePlayerOpener } from './openPlayer';
import { useShelf, useShelfStore } from './shelfState';

export function DetailView() {
  const { api, notify, setAudiobookView } = useFrameServices();
  const engine = useAudiobookEngine();
  const shelf = useShelfStore();
  const bookId = useShelf((s) => s.bookId);
  const detailQuery = useQuery({
    queryKey: queryKeys.audiobookDetail(bookId ?? ''),
    queryFn: ({ signal }) => api.getAudiobook(bookId!, { signal }),
    enabled: bookId !== null,
    // A book of thousands of chapters: comparing a new answer with the old costs more than it saves.
    structuralSharing: false,
  });
  const progressQuery = useQuery({
    queryKey: [...queryKeys.audiobookDetail(bookId ?? ''), 'progress'],
    queryFn: ({ signal }) => api.getAudiobookProgress(bookId!, { signal }),
    enabled: bookId !== null,
    staleTime: 0,
  });
  const marks = useBookmarks(bookId);
  const openPlayer = usePlayerOpener();
  const detail = detailQuery.data ?? null;
  const playerChapter = useAudiobook((s) => (s.detail && s.detail.book.id === bookId ? s.chapterIndex : -1));

  const failure = detailQuery.error ?? progressQuery.error;
  useEffect(() => {
    if (failure) notify(describeError(failure), 'error');
  }, [failure, notify]);

  // The resume chapter the list marks while the player holds another book.
  const progress = progressQuery.data;
  useEffect(() => {
    if (!detail || !progress?.current_track_id) return;
    if (engine.getState().detail?.book.id === detail.book.id) return;
    writeResumeChapter(detail.book.id, chapterAt(detail.chapters, progress.current_track_id, progress.position_ms));
  }, [detail, progress, engine]);

  const current = useMemo(() => {
    if (playerChapter >= 0) return playerChapter;
    if (!detail) return 0;
    if (progress?.current_track_id) return chapterAt(detail.chapters, progress.current_track_id, progress.position_ms);
    return readResumeChapter(detail.book.id) ?? 0;
  }, [playerChapter, detail, progress]);

  // "返回 作品" goes to this book's series.
  const seriesId = detail?.series[0]?.id;
  useEffect(() => {
    if (seriesId && shelf.getState().seriesId !== seriesId) shelf.setState({ seriesId });
  }, [seriesId, shelf]);

  if (!bookId) {
    return (
      <section className="audiobook-page">
        <p className="empty-text muted">还没有打开书籍。</p>
      </section>
    );
  }
  const series = detail?.series[0];
  const back = (
    <button type="button" className="btn btn--ghost" onClick={() => setAudiobookView(series ? 'series' : 'shelf')}>
      <Icon name="arrowLeft" size={16} /> 返回 {series ? '作品' : '书架'}
    </button>
  );
  if (!detail) {
    return (
      <section className="audiobook-page">
        {back}
        {detailQuery.isPending ? <p role="status">正在读取有声书…</p> : null}
      </section>
    );
  }

  const play = (position: number, startMs?: number): Promise<void> => {
    const started = engine.playChapter(detail, position, startMs, true);
    openPlayer();
    return started;
  };

  // The server is asked again, but the chapter does not wait for it: it starts from the progress this
  // page already read, and only an answer that says otherwise starts it again. The question goes
  // out after the chapter's stream request, which the server then answers first.
  const resume = async () => {
    const guess = progress ? resumeTarget(detail, progress) : null;
    const started = guess ? play(guess.index, guess.startMs) : null;
    try {
      if (started) await started;
      const target = resumeTarget(detail, await api.getAudiobookProgress(detail.book.id));
      if (!guess) {
        play(target.index, target.startMs);
        return;
      }
      const s = engine.getState();
      // Not when the user has moved on to another book or chapter meanwhile.
      if (sameTarget(guess, target) || s.detail !== detail || s.chapterIndex !== guess.index) return;
      void engine.playChapter(detail, target.index, target.startMs, true);
    } catch (error) {
      notify(describeError(error), 'error');
    }
  };

  const book = detail.book;
  return (
    <section className="audiobook-page book-detail" aria-labelledby="book-title">
      <div className="book-detail__nav">{back}</div>
      <div className="book-detail__head">
        <BookCover bookIds={[book.id]} size={1024} alt={`${book.title} 封面`} className="book-detail__cover" />
        <div className="book-detail__text">
          <span className="eyebrow">{series?.title || '有声书'}</span>
          <h1 id="book-title">{book.title}</h1>
          <p className="muted">
            {book.author || '作者未识别'}
            {book.narrator ? ` · 演播 ${book.narrator}` : ''}
          </p>
          <p className="book-detail__description">{book.description || '暂无简介'}</p>
          <div className="book-detail__actions">
            <button type="button" className="btn btn--primary" onClick={() => void resume()}>
              <Icon name="play" size={16} /> 继续播放
            </button>
          </div>
        </div>
      </div>
      <section className="book-detail__section" aria-labelledby="chapters-title">
        <h2 id="chapters-title">章节</h2>
        <p className="muted">{detail.chapters.length} 章，列表采用窗口化渲染。</p>
        <ChapterPager detail={detail} current={current} onPick={(i) => void play(i)} />
      </section>
      <section className="book-detail__section" aria-labelledby="bookmarks-title">
        <h2 id="bookmarks-title">书签</h2>
        <BookmarkList bookmarks={marks.bookmarks} variant="page" empty="还没有书签。" onJump={(m) => marks.jump(detail, m)} onRemove={(m) => void marks.remove(m)} />
      </section>
    </section>
  );
}
