// One shelf card: a series (standing for its first season) or a standalone book.
import { memo } from 'react';
import type { ContinueEntry } from '../api';
import { useAudiobook } from './AudiobookPlayerProvider';
import { BookCover } from './BookCover';
import { clock, seasonLabel, workLead, workTitle, type WorkItem } from './works';

interface Props {
  item: WorkItem;
  entry?: ContinueEntry;
  showProgress: boolean;
  onOpen(item: WorkItem): void;
}

export const WorkCard = memo(function WorkCard({ item, entry, showProgress, onOpen }: Props) {
  const ids = item.kind === 'series' ? item.seasons.map((s) => s.book.id) : [item.entry.book.id];
  const live = useAudiobook((s) => (s.detail && ids.includes(s.detail.book.id) ? s : null));
  const lead = workLead(item);
  const title = workTitle(item);
  const season = seasonLabel(lead);
  const progress = showProgress && (live !== null || (entry !== undefined && !entry.progress.is_finished));

  let position = 0;
  let length = 0;
  if (live) {
    position = live.chapterPosition;
    length = live.chapterDuration;
  } else if (entry) {
    position = (entry.chapter_position_ms > 0 ? entry.chapter_position_ms : entry.progress.position_ms) / 1000;
    length = (entry.chapter_duration_ms || entry.progress.duration_ms) / 1000;
  }
  const chapterNo = live ? (live.chapter?.chapter_index ?? -1) : (entry?.current_chapter_index ?? -1);
  const hasChapter = progress && (live !== null || chapterNo >= 0);
  const chapterTitle = live ? live.chapter?.chapter_title || live.chapter?.track.title || '未命名章节' : entry?.current_chapter_title || '未命名章节';
  const count = lead.book.chapter_count;
  const meta = hasChapter
    ? `${season ? `${season} · ` : ''}第 ${chapterNo + 1} / ${count} 章`
    : item.kind === 'series'
      ? `${item.seasons.length} 季 / 卷`
      : `${season ? `${season} · ` : ''}${count} 章`;
  const author =
    item.kind === 'series'
      ? item.series.author || lead.book.author || '作者未识别'
      : lead.book.author || lead.book.narrator || '作者未识别';
  const badge = item.kind === 'series' ? `${item.seasons.length} 季/卷` : `${count} 章`;
  const label = progress ? `继续收听 ${title}，${meta}` : title;

  return (
    <button type="button" className={`work-card${live ? ' is-live' : ''}`} aria-label={label} onClick={() => onOpen(item)}>
      <span className="work-card__cover">
        <BookCover bookIds={ids} size={256} alt="" />
        <span className="work-card__badge">{badge}</span>
      </span>
      <span className="work-card__body">
        <strong className="work-card__title truncate">{title}</strong>
        <span className="work-card__author truncate muted">{author}</span>
        {hasChapter ? <span className="work-card__chapter truncate">{chapterTitle}</span> : null}
        <span className="work-card__meta truncate muted">{meta}</span>
        {progress ? (
          <>
            <span className="work-card__bar" aria-hidden="true">
              <span style={{ width: `${length > 0 ? Math.min(100, (position / length) * 100) : 0}%` }} />
            </span>
            <span className="work-card__time muted">{length > 0 ? `${clock(position)} / ${clock(length)}` : clock(position)}</span>
          </>
        ) : null}
      </span>
    </button>
  );
});
