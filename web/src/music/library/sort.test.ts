// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { SORT_OPTIONS, hasInitialsRail, sortParams } from './sort';

describe('sortParams', () => {
  it.each([
    ['title-asc', 'title', 'asc'],
    ['artist-asc', 'artist', 'asc'],
    ['album-asc', 'album', 'asc'],
    ['modified-desc', 'modified', 'desc'],
    ['created-desc', 'created', 'desc'],
    ['size-desc', 'size', 'desc'],
    ['created-asc', 'created', 'asc'],
    ['bogus', 'title', 'asc'],
    ['', 'title', 'asc'],
    ['toString', 'title', 'asc'],
  ])('%s -> %s/%s', (key, sort, order) => {
    expect(sortParams(key)).toEqual({ sort, order });
  });

  it('offers six keys, created-asc not among them', () => {
    expect(SORT_OPTIONS.map((o) => o.key)).toEqual(['title-asc', 'artist-asc', 'album-asc', 'modified-desc', 'created-desc', 'size-desc']);
  });

  it.each([
    ['title-asc', true],
    ['artist-asc', true],
    ['album-asc', true],
    ['modified-desc', false],
    ['size-desc', false],
    ['created-asc', false],
  ])('rail for %s: %s', (key, expected) => {
    expect(hasInitialsRail(key)).toBe(expected);
  });
});
