import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import {
  type BookDetail,
  type Chapter,
  type BookEntry,
  type BookProgress,
  type ContinueEntry,
  normalizeBookDetail,
  normalizeBookEntries,
  normalizeBookEntry,
  normalizeBookProgress,
  normalizeChapter,
  normalizeContinueEntries,
} from './model/book';
import { flag, list, listOf, num, obj, text } from './model/coerce';
import { trackReader } from './model/track';

/** A user's skip rules for one book, in milliseconds. */
export interface AudiobookPlaybackRules {
  intro_skip_ms: number;
  outro_skip_ms: number;
  keep_first_intro: boolean;
  updated_at: string;
}

export interface AudiobookBookmark {
  id: string;
  user_id: string;
  book_id: string;
  track_id: string;
  position_ms: number;
  note: string;
  created_at: string;
  chapter_index: number;
  chapter_title: string;
  chapter_position_ms: number;
  book_position_ms: number;
}

export interface AudiobookListeningEvent {
  event_id: string;
  book_id: string;
  track_id: string;
  chapter_index: number;
  listened_ms: number;
  played_at: string;
}

export interface AudiobookProgressUpdate {
  current_track_id: string;
  position_ms: number;
  duration_ms: number;
  is_finished: boolean;
}

export function normalizePlaybackRules(value: unknown): AudiobookPlaybackRules {
  const raw = obj(value);
  return {
    intro_skip_ms: Math.max(0, num(raw.intro_skip_ms)),
    outro_skip_ms: Math.max(0, num(raw.outro_skip_ms)),
    keep_first_intro: flag(raw.keep_first_intro),
    updated_at: text(raw.updated_at),
  };
}

export function normalizeBookmark(value: unknown): AudiobookBookmark {
  const raw = obj(value);
  const position = num(raw.position_ms);
  return {
    id: text(raw.id),
    user_id: text(raw.user_id),
    book_id: text(raw.book_id),
    track_id: text(raw.track_id),
    position_ms: position,
    note: text(raw.note),
    created_at: text(raw.created_at),
    chapter_index: num(raw.chapter_index, -1),
    chapter_title: text(raw.chapter_title),
    chapter_position_ms: num(raw.chapter_position_ms, position),
    book_position_ms: num(raw.book_position_ms, position),
  };
}

const CHAPTER_BATCH = 400;

function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

interface Signalled {
  signal?: AbortSignal;
}

export function bookOps(core: ApiCore) {
  return {
    async listAudiobooks(libraryId?: string, options: Signalled = {}): Promise<BookEntry[]> {
      const raw = obj(await core.get('/api/v1/books', { query: { library_id: libraryId }, signal: options.signal }));
      return normalizeBookEntries(raw.books);
    },
    async listContinueAudiobooks(options: Signalled = {}): Promise<ContinueEntry[]> {
      const raw = await core.get('/api/v1/me/books/continue', { signal: options.signal });
      return Array.isArray(raw) ? normalizeContinueEntries(raw) : [];
    },
    async getAudiobook(bookId: string, options: Signalled = {}): Promise<BookDetail> {
      const raw = obj(await core.get(apiPath`/api/v1/books/${bookId}`, { signal: options.signal }));
      const items = list(raw.chapters);
      if (items.length <= CHAPTER_BATCH) return normalizeBookDetail(raw, core.base);
      // A book of thousands of chapters is read in batches, each its own task: the page stays responsive.
      const chapters: Chapter[] = [];
      const readTrack = trackReader(core.base);
      for (let i = 0; i < items.length; i += CHAPTER_BATCH) {
        await nextTask();
        for (const item of items.slice(i, i + CHAPTER_BATCH)) chapters.push(normalizeChapter(item, core.base, readTrack));
      }
      return { ...normalizeBookEntry(raw), chapters };
    },
    async getAudiobookProgress(bookId: string, options: Signalled = {}): Promise<BookProgress> {
      return normalizeBookProgress(await core.get(apiPath`/api/v1/me/books/${bookId}/progress`, { signal: options.signal }));
    },
    /** Signed cover address; `size` in pixels when given. */
    audiobookCoverUrl(bookId: string, size?: number): Promise<string> {
      return core.mediaUrl(apiPath`/api/v1/books/${bookId}/cover`, { size: size && size > 0 ? Math.round(size) : undefined });
    },
    async updateAudiobookProgress(bookId: string, fields: AudiobookProgressUpdate, keepalive = false): Promise<void> {
      await core.put(
        apiPath`/api/v1/me/books/${bookId}/progress`,
        {
          current_track_id: fields.current_track_id,
          position_ms: Math.max(0, Math.round(fields.position_ms)),
          duration_ms: Math.max(0, Math.round(fields.duration_ms)),
          is_finished: fields.is_finished,
          hide_from_continue: false,
        },
        keepalive ? { keepalive: true } : undefined,
      );
    },
    async getAudiobookPlaybackRules(bookId: string): Promise<AudiobookPlaybackRules> {
      return normalizePlaybackRules(await core.get(apiPath`/api/v1/me/books/${bookId}/playback-rules`));
    },
    async updateAudiobookPlaybackRules(
      bookId: string,
      rules: Pick<AudiobookPlaybackRules, 'intro_skip_ms' | 'outro_skip_ms' | 'keep_first_intro'>,
    ): Promise<AudiobookPlaybackRules> {
      return normalizePlaybackRules(
        await core.put(apiPath`/api/v1/me/books/${bookId}/playback-rules`, {
          intro_skip_ms: Math.max(0, Math.round(rules.intro_skip_ms)),
          outro_skip_ms: Math.max(0, Math.round(rules.outro_skip_ms)),
          keep_first_intro: rules.keep_first_intro,
        }),
      );
    },
    async recordAudiobookListeningEvents(events: AudiobookListeningEvent[], keepalive = false): Promise<{ accepted: number; duplicates: number }> {
      const raw = obj(await core.post('/api/v1/audiobook/listening/events', { events }, keepalive ? { keepalive: true } : undefined));
      return { accepted: num(raw.accepted), duplicates: num(raw.duplicates) };
    },
    async listAudiobookBookmarks(bookId: string, options: Signalled = {}): Promise<AudiobookBookmark[]> {
      const raw = await core.get(apiPath`/api/v1/me/books/${bookId}/bookmarks`, { signal: options.signal });
      return listOf(list(raw), normalizeBookmark, (b) => b.id !== '');
    },
    async createAudiobookBookmark(bookId: string, fields: { track_id: string; position_ms: number; note: string }): Promise<AudiobookBookmark> {
      return normalizeBookmark(
        await core.post(apiPath`/api/v1/me/books/${bookId}/bookmarks`, {
          track_id: fields.track_id,
          position_ms: Math.max(0, Math.round(fields.position_ms)),
          note: fields.note,
        }),
      );
    },
    async deleteAudiobookBookmark(bookId: string, bookmarkId: string): Promise<void> {
      await core.delete(apiPath`/api/v1/me/books/${bookId}/bookmarks/${bookmarkId}`);
    },
  };
}
