// The book detail's chapter list, one page at a time; the page follows the current chapter.
import { memo, useEffect, useState } from 'react';
import type { BookDetail } from '../api';
import { Icon } from '../frame/Icon';
import { PAGE_SIZES, readChapterPageSize, writeChapterPageSize } from './bookStorage';
import { chapterLength, pageCount, pageOf } from './geometry';
import { clock } from './works';

interface Props {
  detail: BookDetail;
  current: number;
  onPick(position: number): void;
}

export function chapterLabel(detail: BookDetail, i: number): string {
  const c = detail.chapters[i];
  return c ? c.chapter_title || c.track.title || c.track.file_name : '';
}

export const ChapterPager = memo(function ChapterPager({ detail, current, onPick }: Props) {
  const count = detail.chapters.length;
  const [size, setSize] = useState(readChapterPageSize);
  const pages = pageCount(count, size);
  const [page, setPage] = useState(() => pageOf(current, size, pages));
  useEffect(() => setPage(pageOf(current, size, pages)), [current, size, pages]);

  const first = (page - 1) * size;
  const last = Math.min(count, first + size);
  const rows = [];
  for (let i = first; i < last; i++) {
    const isCurrent = i === current;
    rows.push(
      <li key={i}>
        <button type="button" className={`chapter-row${isCurrent ? ' is-current' : ''}`} aria-current={isCurrent ? 'true' : undefined} onClick={() => onPick(i)}>
          <span className="chapter-row__no">{i + 1}</span>
          <span className="chapter-row__title truncate">{chapterLabel(detail, i)}</span>
          <span className="chapter-row__time muted">{clock(chapterLength(detail.chapters, i))}</span>
          <Icon name="play" size={14} />
        </button>
      </li>,
    );
  }
  return (
    <div className="chapter-pager">
      <ol className="chapter-list">{rows}</ol>
      <div className="chapter-pager__bar">
        <span>
          第 {page} / {pages} 页 · 显示 {count === 0 ? 0 : first + 1}-{last} / {count} 章
        </span>
        <label>
          每页
          <select
            value={size}
            onChange={(e) => {
              const n = Number(e.target.value);
              writeChapterPageSize(n);
              setSize(n);
              setPage(pageOf(current, n, pageCount(count, n)));
            }}
          >
            {PAGE_SIZES.map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
        <button type="button" className="btn btn--ghost" disabled={page <= 1} onClick={() => setPage(page - 1)}>
          上一页
        </button>
        <button type="button" className="btn btn--ghost" disabled={page >= pages} onClick={() => setPage(page + 1)}>
          下一页
        </button>
      </div>
    </div>
  );
});
