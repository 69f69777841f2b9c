// Where a bookmark is made and where it leads.
import type { AudiobookBookmark, BookDetail, Chapter } from '../../api';
import { chapterAt } from '../geometry';

/** The fields of a new bookmark at `position` seconds of the chapter's file. */
export function bookmarkFields(chapter: Chapter, position: number, note: string) {
  return { track_id: chapter.track_id, position_ms: Math.round(position * 1000), note };
}

/** The chapter position a bookmark leads to, or −1 when it names no chapter. */
export function bookmarkChapter(detail: BookDetail, bookmark: AudiobookBookmark): number {
  if (bookmark.chapter_index < 0) return -1;
  const position = detail.chapters.findIndex((c) => c.chapter_index === bookmark.chapter_index);
  return position >= 0 ? position : chapterAt(detail.chapters, bookmark.track_id, bookmark.position_ms);
}
