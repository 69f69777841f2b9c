// The audiobook player's browser storage: per-book speed, default skip rules, the local session,
// the chapter list's page size, resume chapters and the continue-listening overlay.
import type { ContinueEntry } from '../api';
import { readJson, readText, removeKey, writeJson, writeText } from '../frame/storage';
import type { UserRulesLike } from './geometry';

export const BOOK_KEYS = {
  session: 'tunebarn.audiobook.session',
  defaultSkipRules: 'tunebarn.audiobook.default_skip_rules',
  chapterPageSize: 'tunebarn.audiobook.chapterPageSize',
  continueProgress: 'tunebarn.audiobook.continue-progress',
  speed: (bookId: string) => `tunebarn.audiobook.speed.${bookId}`,
  resumeChapter: (bookId: string) => `tunebarn.audiobook.resumeChapter.${bookId}`,
} as const;

export interface BookSession {
  bookId: string;
  trackId: string;
  chapterIndex: number;
  trackPositionMs: number;
  chapterPositionMs: number;
  playbackRate: number;
  savedAt: string;
}

function finite(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

/** The stored session; older ones hold `positionMs` for the file position. */
export function readSession(): Partial<BookSession> | null {
  const raw = readJson(BOOK_KEYS.session);
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const r = raw as Record<string, unknown>;
  return {
    bookId: typeof r.bookId === 'string' ? r.bookId : undefined,
    trackId: typeof r.trackId === 'string' ? r.trackId : undefined,
    chapterIndex: finite(r.chapterIndex),
    trackPositionMs: finite(r.trackPositionMs) ?? finite(r.positionMs),
    chapterPositionMs: finite(r.chapterPositionMs),
    playbackRate: finite(r.playbackRate),
    savedAt: typeof r.savedAt === 'string' ? r.savedAt : undefined,
  };
}

export function writeSession(s: BookSession): void {
  writeJson(BOOK_KEYS.session, s);
}

export function clearSession(): void {
  removeKey(BOOK_KEYS.session);
}

export function readBookSpeed(bookId: string): number | null {
  const v = readText(BOOK_KEYS.speed(bookId));
  if (v === null || v.trim() === '') return null;
  const n = Number(v);
  return Number.isFinite(n) ? n : null;
}

export function writeBookSpeed(bookId: string, speed: number): void {
  writeText(BOOK_KEYS.speed(bookId), String(speed));
}

export function readDefaultSkipRules(): UserRulesLike {
  const raw = readJson(BOOK_KEYS.defaultSkipRules);
  const r = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const ms = (snake: string, camelSeconds: string) => {
    const a = finite(r[snake]);
    if (a !== undefined) return Math.max(0, a);
    const b = finite(r[camelSeconds]);
    return b !== undefined ? Math.max(0, b * 1000) : 0;
  };
  const keep = typeof r.keep_first_intro === 'boolean' ? r.keep_first_intro : r.keepFirstIntro === true;
  return { intro_skip_ms: ms('intro_skip_ms', 'introSeconds'), outro_skip_ms: ms('outro_skip_ms', 'outroSeconds'), keep_first_intro: keep };
}

export function writeDefaultSkipRules(rules: UserRulesLike): void {
  writeJson(BOOK_KEYS.defaultSkipRules, rules);
}

export const PAGE_SIZES = [20, 50, 100] as const;

export function readChapterPageSize(): number {
  const n = Number(readText(BOOK_KEYS.chapterPageSize));
  return Number.isInteger(n) && n > 0 ? n : 50;
}

export function writeChapterPageSize(size: number): void {
  writeText(BOOK_KEYS.chapterPageSize, String(size));
}

export function readResumeChapter(bookId: string): number | null {
  const v = readText(BOOK_KEYS.resumeChapter(bookId));
  const n = v === null ? NaN : Number(v);
  return Number.isInteger(n) && n >= 0 ? n : null;
}

export function writeResumeChapter(bookId: string, position: number): void {
  writeText(BOOK_KEYS.resumeChapter(bookId), String(position));
}

export function readContinueOverlay(): Record<string, ContinueEntry> {
  const raw = readJson(BOOK_KEYS.continueProgress);
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return {};
  return raw as Record<string, ContinueEntry>;
}

export function writeContinueOverlay(map: Record<string, ContinueEntry>): void {
  writeJson(BOOK_KEYS.continueProgress, map);
}
