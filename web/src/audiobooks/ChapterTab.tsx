// The full player's chapter list: every chapter of the book, only the rows in view rendered.
import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { BookDetail } from '../api';
import { Icon } from '../frame/Icon';
import { rowWindow, scrollToRow } from '../music/shared/windowing';
import { chapterLength } from './geometry';
import { clock } from './works';

/** Matches `.book-chapter-row` in audiobooks.css. */
export const CHAPTER_ROW_HEIGHT = 48;

interface Props {
  detail: BookDetail;
  current: number;
  onPick(position: number): void;
}

export const ChapterTab = memo(function ChapterTab({ detail, current, onPick }: Props) {
  const view = useRef<HTMLDivElement>(null);
  const [scroll, setScroll] = useState({ top: 0, height: 0 });
  const count = detail.chapters.length;

  useLayoutEffect(() => {
    const el = view.current;
    if (el) setScroll({ top: el.scrollTop, height: el.clientHeight });
  }, []);

  // The current row comes into view when the chapter changes.
  useEffect(() => {
    const el = view.current;
    if (!el) return;
    const to = scrollToRow(current, el.scrollTop, el.clientHeight || CHAPTER_ROW_HEIGHT * 8, CHAPTER_ROW_HEIGHT);
    if (to !== null) {
      el.scrollTop = to;
      setScroll({ top: el.scrollTop, height: el.clientHeight });
    }
  }, [current]);

  const win = rowWindow(scroll.top, scroll.height, count, CHAPTER_ROW_HEIGHT, 6);
  const rows = [];
  for (let i = win.start; i < win.end; i++) {
    const c = detail.chapters[i];
    const isCurrent = i === current;
    rows.push(
      <li key={i} role="listitem">
        <button type="button" className={`book-chapter-row${isCurrent ? ' is-current' : ''}`} aria-current={isCurrent ? 'true' : undefined} onClick={() => onPick(i)}>
          <span className="book-chapter-row__no">{isCurrent ? <Icon name="play" size={14} /> : i + 1}</span>
          <span className="book-chapter-row__title truncate">{c.chapter_title || c.track.title || `第 ${i + 1} 章`}</span>
          <span className="muted tabular">{clock(chapterLength(detail.chapters, i))}</span>
        </button>
      </li>,
    );
  }
  return (
    <div
      ref={view}
      className="book-chapter-scroll"
      onScroll={(e) => setScroll({ top: e.currentTarget.scrollTop, height: e.currentTarget.clientHeight })}
    >
      <ul className="book-chapter-list" aria-label={`章节，共 ${count} 章`} style={{ paddingTop: win.before, paddingBottom: win.after }}>
        {rows}
      </ul>
    </div>
  );
});
