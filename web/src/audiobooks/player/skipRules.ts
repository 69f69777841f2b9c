// Skip rules applied to playback: the user's rules held for the book being played, and what the
// position means at a chapter's (effective) end.
import type { AudiobookPlaybackRules, BookDetail, Chapter } from '../../api';
import { readDefaultSkipRules, writeDefaultSkipRules } from '../bookStorage';
import { chapterEnd, chapterStart, introAmount, neighbour, outroAmount, rulesInEffect, type SkipRules, type UserRulesLike } from '../geometry';

/** The stored global defaults, taking each amount from `rules`, else from `held`, else 0 / false. */
export function saveDefaultRules(rules: Partial<UserRulesLike>, held: UserRulesLike | null): void {
  writeDefaultSkipRules({
    intro_skip_ms: rules.intro_skip_ms ?? held?.intro_skip_ms ?? 0,
    outro_skip_ms: rules.outro_skip_ms ?? held?.outro_skip_ms ?? 0,
    keep_first_intro: rules.keep_first_intro ?? held?.keep_first_intro ?? false,
  });
}

/** The rules in effect for a book: the user's held ones when they are for it, the book's, the defaults. */
export function effectiveRules(held: AudiobookPlaybackRules | null, heldFor: string | null, book: BookDetail['book'] | null): SkipRules {
  const user = book && heldFor === book.id ? held : null;
  return rulesInEffect(user, book, readDefaultSkipRules());
}

export type ChapterEndAction =
  | { kind: 'none' }
  /** The sleep timer ends with this chapter: pause and land here (seconds in the file). */
  | { kind: 'sleep'; at: number }
  /** Go on with the chapter at this position. */
  | { kind: 'next'; index: number };

export interface ChapterEndInput {
  chapters: readonly Chapter[];
  index: number;
  /** Seconds on the file's timeline. */
  at: number;
  fileDuration: number;
  rules: SkipRules;
  /** The user moved the position (drag, jump): the outro is not skipped until back in the body. */
  userMoved: boolean;
  sleepAtChapterEnd: boolean;
}

/**
 * What a time update means at the end of a chapter inside a file: the end of the file itself is the
 * element's `ended`. Answers the action and the user-moved flag from now on.
 */
export function chapterEndAction(input: ChapterEndInput): { action: ChapterEndAction; userMoved: boolean } {
  const { chapters, index: i, at, rules } = input;
  const start = chapterStart(chapters, i);
  const end = chapterEnd(chapters, i, input.fileDuration);
  const length = Math.max(0, end - start);
  const intro = introAmount(rules, length, i);
  let outro = outroAmount(rules, length, i, chapters.length);
  let userMoved = input.userMoved;
  if (userMoved) {
    if (at > start + intro + 2 && at < end - outro - 2) userMoved = false;
    else outro = 0;
  }
  const none = { action: { kind: 'none' } as ChapterEndAction, userMoved };
  const effectiveEnd = outro > 0 ? Math.max(start, end - outro) : end;
  if (!(end > 0 && at + 0.05 >= effectiveEnd)) return none;
  const next = neighbour(chapters, i, 1);
  const sharedNext = chapters[i + 1]?.track_id === chapters[i]?.track_id;
  if (next < 0 || !(outro > 0 || sharedNext)) return none;
  if (input.sleepAtChapterEnd) return { action: { kind: 'sleep', at: Math.max(start, effectiveEnd - 0.25) }, userMoved };
  return { action: { kind: 'next', index: next }, userMoved };
}
