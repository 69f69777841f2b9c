// Keeps this browser's copy of the continue entry of the book being played, so the shelf shows
// the latest position before the server has caught up.
import type { ContinueEntry } from '../api';
import { readContinueOverlay, writeContinueOverlay } from './bookStorage';
import type { AudiobookState } from './engine';
import { chapterStart } from './geometry';

/** The entry updated from the player, or null when nothing shown would change. */
export function overlayEntry(entry: ContinueEntry, s: AudiobookState, nowIso: string): ContinueEntry | null {
  if (!s.detail || !s.chapter || s.loading || !(s.duration > 0)) return null;
  const positionMs = Math.round(s.currentTime * 1000);
  if (positionMs === 0 && entry.progress.position_ms > 0) return null;
  const next = {
    current_track_id: s.chapter.track_id,
    position_ms: positionMs,
    duration_ms: Math.round(s.duration * 1000),
    current_chapter_index: s.chapter.chapter_index,
    current_chapter_title: s.chapter.chapter_title,
    chapter_position_ms: Math.round((s.currentTime - chapterStart(s.detail.chapters, s.chapterIndex)) * 1000),
    chapter_duration_ms: Math.round(s.chapterDuration * 1000),
  };
  const same =
    entry.progress.current_track_id === next.current_track_id &&
    Math.floor(entry.progress.position_ms / 1000) === Math.floor(next.position_ms / 1000) &&
    entry.progress.duration_ms === next.duration_ms &&
    entry.current_chapter_index === next.current_chapter_index &&
    entry.chapter_duration_ms === next.chapter_duration_ms &&
    !entry.progress.is_finished;
  if (same) return null;
  return {
    ...entry,
    progress: { ...entry.progress, current_track_id: next.current_track_id, position_ms: next.position_ms, duration_ms: next.duration_ms, is_finished: false, updated_at: nowIso },
    current_chapter_index: next.current_chapter_index,
    current_chapter_title: next.current_chapter_title,
    chapter_position_ms: next.chapter_position_ms,
    chapter_duration_ms: next.chapter_duration_ms,
    book_position_ms: next.position_ms,
  };
}

/** Writes the overlay for the played book when the continue list holds it. */
export function updateOverlay(s: AudiobookState, serverList: readonly ContinueEntry[] | undefined, now = Date.now()): void {
  const bookId = s.detail?.book.id;
  if (!bookId || !serverList) return;
  const server = serverList.find((e) => e.book.id === bookId);
  if (!server) return;
  const map = readContinueOverlay();
  const base = (map[bookId] as ContinueEntry | undefined) ?? server;
  const next = overlayEntry(base.progress ? base : server, s, new Date(now).toISOString());
  if (!next) return;
  map[bookId] = next;
  writeContinueOverlay(map);
}
