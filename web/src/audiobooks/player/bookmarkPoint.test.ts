// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { AudiobookBookmark } from '../../api';
import { book } from '../testing';
import { bookmarkChapter, bookmarkFields } from './bookmarkPoint';

const shared = book('s', [
  ['f', 0, 1800],
  ['f', 600_000, 1800],
  ['g', 0, 60],
]);
const mark = (chapter_index: number, track_id: string, position_ms: number) => ({ chapter_index, track_id, position_ms }) as AudiobookBookmark;

describe('bookmarks', () => {
  it('are made at the file position rounded to milliseconds', () => {
    expect(bookmarkFields(shared.chapters[1], 612.3456, '笔记')).toEqual({ track_id: 'f', position_ms: 612_346, note: '笔记' });
  });

  it.each([
    { name: 'the chapter it names', m: mark(2, 'g', 5000), want: 2 },
    { name: 'a chapter index the book no longer has: found from its file position', m: mark(9, 'f', 700_000), want: 1 },
    { name: 'no chapter', m: mark(-1, 'f', 700_000), want: -1 },
  ])('lead to $name', ({ m, want }) => {
    expect(bookmarkChapter(shared, m)).toBe(want);
  });
});
