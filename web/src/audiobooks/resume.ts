// "继续播放" on a book's page: where the server's progress says to go on.
import type { BookDetail, BookProgress } from '../api';
import { chapterAt } from './geometry';

export interface ResumeTarget {
  index: number;
  /** Position in the chapter's file; none starts the chapter from its start (with the intro skip). */
  startMs?: number;
}

/** The progress's track and position when it names one and the book is not finished, else the first chapter. */
export function resumeTarget(detail: BookDetail, progress: BookProgress): ResumeTarget {
  if (progress.current_track_id && !progress.is_finished) {
    return { index: chapterAt(detail.chapters, progress.current_track_id, progress.position_ms), startMs: progress.position_ms };
  }
  return { index: 0 };
}

/** A second opinion this close to the first is not worth reloading the chapter for. */
const SAME_POSITION_MS = 1500;

export function sameTarget(a: ResumeTarget, b: ResumeTarget): boolean {
  if (a.index !== b.index) return false;
  if (a.startMs === undefined || b.startMs === undefined) return a.startMs === b.startMs;
  return Math.abs(a.startMs - b.startMs) <= SAME_POSITION_MS;
}
