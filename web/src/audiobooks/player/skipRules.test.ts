import { beforeEach, describe, expect, it } from 'vitest';
import { BOOK_KEYS } from '../bookStorage';
import { NO_SKIP, type SkipRules } from '../geometry';
import { book } from '../testing';
import { chapterEndAction, effectiveRules, saveDefaultRules } from './skipRules';

const sharedFile = book('s', [
  ['f', 0, 1800],
  ['f', 600_000, 1800],
  ['f', 1_200_000, 1800],
]);
const threeFiles = book('b1', [
  ['a', 0, 600],
  ['b', 0, 600],
  ['c', 0, 600],
]);
const outro30: SkipRules = { introSeconds: 0, outroSeconds: 30, keepFirstIntro: false };

beforeEach(() => localStorage.clear());

describe('chapter ends', () => {
  it.each([
    { name: 'the next chapter of a shared file starts at its start', detail: sharedFile, file: 1800, index: 1, at: 1199.96, rules: NO_SKIP, want: { kind: 'next', index: 2 } },
    { name: 'before the end nothing happens', detail: sharedFile, file: 1800, index: 1, at: 1199.9, rules: NO_SKIP, want: { kind: 'none' } },
    { name: 'a chapter with a file of its own ends with the file', detail: threeFiles, file: 600, index: 0, at: 599.99, rules: NO_SKIP, want: { kind: 'none' } },
    { name: 'an outro is skipped to the next chapter', detail: threeFiles, file: 600, index: 0, at: 570, rules: outro30, want: { kind: 'next', index: 1 } },
    { name: 'the last chapter never skips its outro', detail: threeFiles, file: 600, index: 2, at: 590, rules: outro30, want: { kind: 'none' } },
  ])('$name', ({ detail, file, index, at, rules, want }) => {
    const { action } = chapterEndAction({ chapters: detail.chapters, index, at, fileDuration: file, rules, userMoved: false, sleepAtChapterEnd: false });
    expect(action).toEqual(want);
  });

  it('with the sleep timer on the chapter, stops a quarter second before the end', () => {
    const { action } = chapterEndAction({ chapters: sharedFile.chapters, index: 1, at: 1199.96, fileDuration: 1800, rules: NO_SKIP, userMoved: false, sleepAtChapterEnd: true });
    expect(action.kind).toBe('sleep');
    expect(action.kind === 'sleep' && action.at).toBeCloseTo(1199.75);
  });

  it('does not skip an outro the user dragged into until the position is back in the chapter body', () => {
    const step = (at: number, userMoved: boolean) =>
      chapterEndAction({ chapters: threeFiles.chapters, index: 0, at, fileDuration: 600, rules: outro30, userMoved, sleepAtChapterEnd: false });
    const dragged = step(580, true);
    expect(dragged).toEqual({ action: { kind: 'none' }, userMoved: true });
    const back = step(100, dragged.userMoved);
    expect(back.userMoved).toBe(false);
    expect(step(575, back.userMoved).action).toEqual({ kind: 'next', index: 1 });
  });
});

describe('rules in effect', () => {
  const rules = (intro: number) => ({ intro_skip_ms: intro, outro_skip_ms: 0, keep_first_intro: false, updated_at: '' });

  it('uses the held rules only for the book they were read for', () => {
    const b = threeFiles.book;
    expect(effectiveRules(rules(20_000), 'b1', b).introSeconds).toBe(20);
    expect(effectiveRules(rules(20_000), 'other', b)).toEqual(NO_SKIP);
  });

  it('saves as defaults what was given, else what is held', () => {
    saveDefaultRules({ intro_skip_ms: 15_000 }, { intro_skip_ms: 1, outro_skip_ms: 30_000, keep_first_intro: true });
    expect(JSON.parse(localStorage.getItem(BOOK_KEYS.defaultSkipRules)!)).toEqual({ intro_skip_ms: 15_000, outro_skip_ms: 30_000, keep_first_intro: true });
    saveDefaultRules({}, null);
    expect(JSON.parse(localStorage.getItem(BOOK_KEYS.defaultSkipRules)!)).toEqual({ intro_skip_ms: 0, outro_skip_ms: 0, keep_first_intro: false });
  });
});
