// Fixtures for the audiobook tests: books with chapters, and a fake API.
import { vi } from 'vitest';
import type { BookDetail, Chapter } from '../api';
import { normalizeBookDetail } from '../api';
import type { AudiobookApi } from './engine';

/** A book whose chapters are [track id, start ms, file seconds, kind?]. */
export function book(id: string, chapters: [string, number, number, ('main' | 'extra')?][], extra: Record<string, unknown> = {}): BookDetail {
  return normalizeBookDetail(
    {
      book: { id, title: `书 ${id}`, ...extra },
      chapters: chapters.map(([track, start, seconds, kind], i) => ({
        book_id: id,
        track_id: track,
        chapter_index: i,
        chapter_title: `第${i + 1}章`,
        chapter_kind: kind ?? 'main',
        start_ms: start,
        track: { id: track, title: track, file_name: `${track}.m4a`, extension: 'm4a', duration_seconds: seconds },
      })),
    },
    'http://nas.local/app/tunebarn',
  );
}

export function chaptersOf(detail: BookDetail): Chapter[] {
  return detail.chapters;
}

export function fakeBookApi(overrides: Partial<AudiobookApi> = {}) {
  return {
    streamUrl: vi.fn(async (id: string) => `http://nas.local/stream/${id}`),
    updateAudiobookProgress: vi.fn(async () => {}),
    getAudiobookPlaybackRules: vi.fn(async () => ({ intro_skip_ms: 0, outro_skip_ms: 0, keep_first_intro: false, updated_at: '' })),
    updateAudiobookPlaybackRules: vi.fn(async (_id: string, r: { intro_skip_ms: number; outro_skip_ms: number; keep_first_intro: boolean }) => ({ ...r, updated_at: '' })),
    recordAudiobookListeningEvents: vi.fn(async () => ({ accepted: 1, duplicates: 0 })),
    listContinueAudiobooks: vi.fn(async () => []),
    getAudiobook: vi.fn(async () => book('b', [['t1', 0, 60]])),
    getAudiobookProgress: vi.fn(async () => ({ user_id: '', book_id: '', current_track_id: '', position_ms: 0, duration_ms: 0, is_finished: false, finished_at: '', hide_from_continue: false, updated_at: '' })),
    createAudiobookBookmark: vi.fn(),
    ...overrides,
  } satisfies AudiobookApi;
}
