import { flag, listOf, num, obj, text } from './coerce';
import { type Library, normalizeLibrary } from './library';
import { trackReader, type Track } from './track';

/** One audiobook. */
export interface Book {
  id: string;
  library_id: string;
  rel_path: string;
  title: string;
  author: string;
  narrator: string;
  description: string;
  year: number;
  /** One text, not a list. */
  tags: string;
  genre: string;
  total_duration_ms: number;
  chapter_count: number;
  source_kind: string;
  skip_intro_ms: number;
  skip_outro_ms: number;
  cover_source: string;
  manual_corrected: boolean;
  created_at: string;
  updated_at: string;
}

/** A book of the same series. */
export interface SeriesEntry {
  id: string;
  library_id: string;
  title: string;
  author: string;
  cover_source: string;
  created_at: string;
  series_index: number;
}

/** One item of the audiobook list. */
export interface BookEntry {
  book: Book;
  library: Library;
  series: SeriesEntry[];
}

/** One audio file of a book. */
export interface Chapter {
  book_id: string;
  track_id: string;
  chapter_index: number;
  chapter_title: string;
  chapter_kind: 'main' | 'extra';
  start_ms: number;
  manual_corrected: boolean;
  track: Track;
}

export interface BookDetail extends BookEntry {
  chapters: Chapter[];
}

/** The user's position in a book. */
export interface BookProgress {
  user_id: string;
  book_id: string;
  current_track_id: string;
  position_ms: number;
  duration_ms: number;
  is_finished: boolean;
  finished_at: string;
  hide_from_continue: boolean;
  updated_at: string;
}

/** An item of the continue-listening list. */
export interface ContinueEntry {
  book: Book;
  progress: BookProgress;
  current_chapter_index: number;
  current_chapter_title: string;
  chapter_position_ms: number;
  chapter_duration_ms: number;
  book_position_ms: number;
}

export const UNTITLED_BOOK = '未命名有声书';

export function normalizeBook(value: unknown): Book {
  const raw = obj(value);
  return {
    id: text(raw.id),
    library_id: text(raw.library_id),
    rel_path: text(raw.rel_path),
    title: text(raw.title, UNTITLED_BOOK),
    author: text(raw.author),
    narrator: text(raw.narrator),
    description: text(raw.description),
    year: num(raw.year),
    tags: text(raw.tags),
    genre: text(raw.genre),
    total_duration_ms: num(raw.total_duration_ms),
    chapter_count: num(raw.chapter_count),
    source_kind: text(raw.source_kind, 'audio'),
    skip_intro_ms: num(raw.skip_intro_ms),
    skip_outro_ms: num(raw.skip_outro_ms),
    cover_source: text(raw.cover_source),
    manual_corrected: flag(raw.manual_corrected),
    created_at: text(raw.created_at),
    updated_at: text(raw.updated_at),
  };
}

export function normalizeSeriesEntry(value: unknown): SeriesEntry {
  const raw = obj(value);
  return {
    id: text(raw.id),
    library_id: text(raw.library_id),
    title: text(raw.title),
    author: text(raw.author),
    cover_source: text(raw.cover_source),
    created_at: text(raw.created_at),
    series_index: num(raw.series_index),
  };
}

export function normalizeBookEntry(value: unknown): BookEntry {
  const raw = obj(value);
  return {
    book: normalizeBook(raw.book),
    library: normalizeLibrary(raw.library, { defaultKind: 'audiobook', withoutDirectories: true }),
    series: listOf(raw.series, normalizeSeriesEntry),
  };
}

/** Entries of the audiobook list; those whose book has no id are dropped. */
export function normalizeBookEntries(value: unknown): BookEntry[] {
  return listOf(value, normalizeBookEntry, (entry) => entry.book.id !== '');
}

/** `readTrack` lets the chapters of one answer share one track reader (see `trackReader`). */
export function normalizeChapter(value: unknown, base: string, readTrack: (value: unknown) => Track = trackReader(base)): Chapter {
  const raw = obj(value);
  return {
    book_id: text(raw.book_id),
    track_id: text(raw.track_id),
    chapter_index: num(raw.chapter_index),
    chapter_title: text(raw.chapter_title),
    chapter_kind: raw.chapter_kind === 'extra' ? 'extra' : 'main',
    start_ms: num(raw.start_ms),
    manual_corrected: flag(raw.manual_corrected),
    track: readTrack(raw.track),
  };
}

/** The book detail answer: the entry fields plus its chapters. */
export function normalizeBookDetail(value: unknown, base: string): BookDetail {
  const raw = obj(value);
  const readTrack = trackReader(base);
  return { ...normalizeBookEntry(raw), chapters: listOf(raw.chapters, (item) => normalizeChapter(item, base, readTrack)) };
}

export function normalizeBookProgress(value: unknown): BookProgress {
  const raw = obj(value);
  return {
    user_id: text(raw.user_id),
    book_id: text(raw.book_id),
    current_track_id: text(raw.current_track_id),
    position_ms: num(raw.position_ms),
    duration_ms: num(raw.duration_ms),
    is_finished: flag(raw.is_finished),
    finished_at: text(raw.finished_at),
    hide_from_continue: flag(raw.hide_from_continue),
    updated_at: text(raw.updated_at),
  };
}

export function normalizeContinueEntry(value: unknown): ContinueEntry {
  const raw = obj(value);
  return {
    book: normalizeBook(raw.book),
    progress: normalizeBookProgress(raw.progress),
    current_chapter_index: num(raw.current_chapter_index, -1),
    current_chapter_title: text(raw.current_chapter_title),
    chapter_position_ms: num(raw.chapter_position_ms),
    chapter_duration_ms: num(raw.chapter_duration_ms),
    book_position_ms: num(raw.book_position_ms),
  };
}

/** The continue-listening answer (a bare array); entries whose book has no id are dropped. */
export function normalizeContinueEntries(value: unknown): ContinueEntry[] {
  return listOf(value, normalizeContinueEntry, (entry) => entry.book.id !== '');
}
