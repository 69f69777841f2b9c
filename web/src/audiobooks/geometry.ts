// Where chapters begin and end inside their files, and how much intro and outro to skip.
import type { BookDetail, Chapter } from '../api';

/** Skip rules in effect, in seconds. */
export interface SkipRules {
  introSeconds: number;
  outroSeconds: number;
  keepFirstIntro: boolean;
}

export const NO_SKIP: SkipRules = Object.freeze({ introSeconds: 0, outroSeconds: 0, keepFirstIntro: false });

// How many chapters name each file, counted once per chapter list (books run to thousands).
const fileUse = new WeakMap<readonly Chapter[], Map<string, number>>();

function sharesFile(chapters: readonly Chapter[], trackId: string): boolean {
  let counts = fileUse.get(chapters);
  if (!counts) {
    counts = new Map();
    for (const c of chapters) counts.set(c.track_id, (counts.get(c.track_id) ?? 0) + 1);
    fileUse.set(chapters, counts);
  }
  return (counts.get(trackId) ?? 0) > 1;
}

/** Seconds into the file where the chapter at `index` begins. */
export function chapterStart(chapters: readonly Chapter[], index: number): number {
  const c = chapters[index];
  if (!c || !sharesFile(chapters, c.track_id)) return 0;
  return Math.max(0, c.start_ms / 1000);
}

/**
 * Seconds into the file where the chapter ends: the next chapter's start when it shares the file,
 * else the file's duration (the one the element knows when positive, else the track's).
 */
export function chapterEnd(chapters: readonly Chapter[], index: number, fileDuration = 0): number {
  const c = chapters[index];
  if (!c) return 0;
  const start = chapterStart(chapters, index);
  const next = chapters[index + 1];
  if (next && next.track_id === c.track_id) return Math.max(start, next.start_ms / 1000);
  if (Number.isFinite(fileDuration) && fileDuration > 0) return fileDuration;
  const own = c.track.duration_seconds ?? 0;
  return Number.isFinite(own) && own > 0 ? own : 0;
}

export function chapterLength(chapters: readonly Chapter[], index: number, fileDuration = 0): number {
  return Math.max(0, chapterEnd(chapters, index, fileDuration) - chapterStart(chapters, index));
}

/** The chapter a file position (ms) falls in: the last of that file starting at or before it. */
export function chapterAt(chapters: readonly Chapter[], trackId: string, positionMs: number): number {
  let first = -1;
  let found = -1;
  for (let i = 0; i < chapters.length; i++) {
    const c = chapters[i];
    if (c.track_id !== trackId) continue;
    if (first < 0) first = i;
    if (c.start_ms <= positionMs) found = i;
  }
  if (found >= 0) return found;
  return first >= 0 ? first : 0;
}

/** The nearest chapter in `direction` of the same kind, or -1. */
export function neighbour(chapters: readonly Chapter[], index: number, direction: 1 | -1): number {
  const kind = chapters[index]?.chapter_kind ?? 'main';
  for (let i = index + direction; i >= 0 && i < chapters.length; i += direction) {
    if (chapters[i].chapter_kind === kind) return i;
  }
  return -1;
}

/** Keeps a file position inside the chapter (a quarter second short of its end). */
export function clampInChapter(target: number, start: number, end: number): number {
  const low = Math.max(0, start);
  if (!Number.isFinite(end) || end <= low) return Math.max(low, target);
  return Math.min(Math.max(low, end - 0.25), Math.max(low, target));
}

function shortened(amount: number, duration: number, intro: number, outro: number): number {
  if (duration > 0 && duration <= intro + outro + 5) return duration <= amount ? 0 : Math.min(amount, 0.3 * duration);
  return amount;
}

export function introAmount(rules: SkipRules, duration: number, index: number): number {
  const intro = Math.max(0, rules.introSeconds);
  if (intro <= 0 || (index === 0 && rules.keepFirstIntro)) return 0;
  return shortened(intro, duration, intro, Math.max(0, rules.outroSeconds));
}

export function outroAmount(rules: SkipRules, duration: number, index: number, count: number): number {
  const outro = Math.max(0, rules.outroSeconds);
  if (outro <= 0 || index >= count - 1) return 0;
  return shortened(outro, duration, Math.max(0, rules.introSeconds), outro);
}

export interface UserRulesLike {
  intro_skip_ms: number;
  outro_skip_ms: number;
  keep_first_intro: boolean;
}

/** The user's rules when they say anything, else the book's own, else the browser's defaults. */
export function rulesInEffect(user: UserRulesLike | null, book: BookDetail['book'] | null, defaults: UserRulesLike): SkipRules {
  if (user && (user.intro_skip_ms > 0 || user.outro_skip_ms > 0 || user.keep_first_intro)) {
    return { introSeconds: Math.max(0, user.intro_skip_ms) / 1000, outroSeconds: Math.max(0, user.outro_skip_ms) / 1000, keepFirstIntro: user.keep_first_intro };
  }
  if (book && (book.skip_intro_ms !== 0 || book.skip_outro_ms !== 0)) {
    return { introSeconds: Math.max(0, book.skip_intro_ms) / 1000, outroSeconds: Math.max(0, book.skip_outro_ms) / 1000, keepFirstIntro: false };
  }
  return { introSeconds: Math.max(0, defaults.intro_skip_ms) / 1000, outroSeconds: Math.max(0, defaults.outro_skip_ms) / 1000, keepFirstIntro: defaults.keep_first_intro };
}

export function clampSpeed(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(n)) return 1;
  return Math.min(3, Math.max(0.5, n));
}

/** Chapter list paging. */
export function pageCount(count: number, size: number): number {
  return Math.max(1, Math.ceil(Math.max(0, count) / Math.max(1, size)));
}

export function pageOf(current: number, size: number, pages: number): number {
  return Math.min(Math.max(1, Math.floor(Math.max(0, current) / Math.max(1, size)) + 1), pages);
}

/** The skip dialog's custom seconds: 0..600, anything not a number as 0. */
export function clampSkipSeconds(input: string | number): number {
  const n = typeof input === 'number' ? input : Number(String(input).trim());
  if (!Number.isFinite(n)) return 0;
  return Math.min(600, Math.max(0, Math.round(n)));
}
