// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  chapterAt,
  chapterEnd,
  chapterLength,
  chapterStart,
  clampInChapter,
  clampSkipSeconds,
  introAmount,
  neighbour,
  outroAmount,
  pageCount,
  pageOf,
  rulesInEffect,
} from './geometry';
import { book } from './testing';

const shared = book('s', [
  ['f', 0, 1800],
  ['f', 600_000, 1800],
  ['f', 1_200_000, 1800],
  ['g', 0, 40],
]);

describe('chapter geometry', () => {
  it.each([
    { i: 0, start: 0, end: 600 },
    { i: 1, start: 600, end: 1200 },
    { i: 2, start: 1200, end: 1800 },
    { i: 3, start: 0, end: 40 },
  ])('chapter $i of a shared file runs $start..$end', ({ i, start, end }) => {
    expect(chapterStart(shared.chapters, i)).toBe(start);
    expect(chapterEnd(shared.chapters, i)).toBe(end);
  });

  it('takes the file duration the element knows over the track', () => {
    expect(chapterEnd(shared.chapters, 2, 1790)).toBe(1790);
    expect(chapterLength(shared.chapters, 3, 0)).toBe(40);
  });

  it('reads a start of a file that only one chapter names as 0', () => {
    const lone = book('l', [['a', 5000, 30]]);
    expect(chapterStart(lone.chapters, 0)).toBe(0);
  });

  it.each([
    { track: 'f', ms: 0, want: 0 },
    { track: 'f', ms: 700_000, want: 1 },
    { track: 'f', ms: 5_000_000, want: 2 },
    { track: 'g', ms: 10, want: 3 },
    { track: 'nowhere', ms: 10, want: 0 },
  ])('a position of $ms ms in $track is chapter $want', ({ track, ms, want }) => {
    expect(chapterAt(shared.chapters, track, ms)).toBe(want);
  });

  it('steps over chapters of the other kind', () => {
    const mixed = book('m', [
      ['a', 0, 10],
      ['b', 0, 10, 'extra'],
      ['c', 0, 10],
      ['d', 0, 10, 'extra'],
    ]);
    expect(neighbour(mixed.chapters, 0, 1)).toBe(2);
    expect(neighbour(mixed.chapters, 2, 1)).toBe(-1);
    expect(neighbour(mixed.chapters, 3, -1)).toBe(1);
  });

  it.each([
    { target: -5, start: 600, end: 1200, want: 600 },
    { target: 1300, start: 600, end: 1200, want: 1199.75 },
    { target: 700, start: 600, end: 1200, want: 700 },
    { target: 50, start: 10, end: Infinity, want: 50 },
    { target: 5, start: 10, end: 0, want: 10 },
  ])('clamps $target into $start..$end as $want', ({ target, start, end, want }) => {
    expect(clampInChapter(target, start, end)).toBe(want);
  });
});

describe('skip amounts', () => {
  const rules = { introSeconds: 30, outroSeconds: 30, keepFirstIntro: false };
  it.each([
    { name: 'a long chapter skips both in full', d: 600, i: 2, n: 5, intro: 30, outro: 30 },
    { name: 'a 50 s chapter skips 30 % of it', d: 50, i: 2, n: 5, intro: 15, outro: 15 },
    { name: 'a 25 s chapter skips nothing', d: 25, i: 2, n: 5, intro: 0, outro: 0 },
    { name: 'the last chapter keeps its outro', d: 600, i: 4, n: 5, intro: 30, outro: 0 },
  ])('$name', ({ d, i, n, intro, outro }) => {
    expect(introAmount(rules, d, i)).toBe(intro);
    expect(outroAmount(rules, d, i, n)).toBe(outro);
  });

  it('keeps the intro of the first chapter only when asked', () => {
    const keep = { ...rules, keepFirstIntro: true };
    expect(introAmount(keep, 600, 0)).toBe(0);
    expect(introAmount(keep, 600, 1)).toBe(30);
  });

  const detail = book('r', [['a', 0, 10]], { skip_intro_ms: 20_000 }).book;
  const defaults = { intro_skip_ms: 5000, outro_skip_ms: 0, keep_first_intro: true };
  it.each([
    { name: 'user rules that say something win', user: { intro_skip_ms: 10_000, outro_skip_ms: 0, keep_first_intro: false }, book: detail, want: { introSeconds: 10, outroSeconds: 0, keepFirstIntro: false } },
    { name: 'empty user rules fall to the book', user: { intro_skip_ms: 0, outro_skip_ms: 0, keep_first_intro: false }, book: detail, want: { introSeconds: 20, outroSeconds: 0, keepFirstIntro: false } },
    { name: 'no rules at all take the defaults', user: null, book: { ...detail, skip_intro_ms: 0 }, want: { introSeconds: 5, outroSeconds: 0, keepFirstIntro: true } },
    { name: 'negative user amounts count as 0', user: { intro_skip_ms: -4000, outro_skip_ms: 0, keep_first_intro: true }, book: detail, want: { introSeconds: 0, outroSeconds: 0, keepFirstIntro: true } },
  ])('$name', ({ user, book: b, want }) => {
    expect(rulesInEffect(user, b, defaults)).toEqual(want);
  });
});

describe('chapter pager', () => {
  it.each([
    { count: 230, size: 50, current: 120, pages: 5, page: 3 },
    { count: 230, size: 100, current: 120, pages: 3, page: 2 },
    { count: 0, size: 50, current: 0, pages: 1, page: 1 },
    { count: 50, size: 50, current: 49, pages: 1, page: 1 },
    { count: 10, size: 20, current: 99, pages: 1, page: 1 },
  ])('$count chapters by $size with the current at $current: page $page of $pages', ({ count, size, current, pages, page }) => {
    expect(pageCount(count, size)).toBe(pages);
    expect(pageOf(current, size, pages)).toBe(page);
  });
});

describe('custom skip seconds', () => {
  it.each([
    { input: '700', want: 600 },
    { input: 'abc', want: 0 },
    { input: '-3', want: 0 },
    { input: ' 45 ', want: 45 },
    { input: '', want: 0 },
  ])('$input reads as $want', ({ input, want }) => {
    expect(clampSkipSeconds(input)).toBe(want);
  });
});
