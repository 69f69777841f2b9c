// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { lastPageOffset, pageCount, pageNumber, pagerSummary, parsePageSize } from './paging';

describe('parsePageSize', () => {
  it.each([
    ['20', 20],
    ['50', 50],
    ['100', 100],
    ['30', 100],
    ['abc', 100],
    ['', 100],
    [null, 100],
    ['50.0', 100],
    ['-20', 100],
  ])('%j reads as %d', (raw, expected) => {
    expect(parsePageSize(raw)).toBe(expected);
  });
});

describe('page arithmetic', () => {
  it.each([
    // offset, size, total, onPage -> page, pages, first, last
    [0, 100, 250, 100, 1, 3, 1, 100],
    [200, 100, 250, 50, 3, 3, 201, 250],
    [412, 100, 1000, 100, 5, 10, 413, 512],
    [0, 20, 0, 0, 1, 1, 0, 0],
    [40, 20, 45, 5, 3, 3, 41, 45],
  ])('offset %d size %d total %d', (offset, size, total, onPage, page, pages, first, last) => {
    expect(pagerSummary(offset, size, total, onPage)).toEqual({ page, pages, first, last });
  });

  it.each([
    [150, 100, 100],
    [250, 100, 200],
    [200, 100, 100],
    [1, 20, 0],
    [0, 20, 0],
  ])('last page of %d tracks at size %d starts at %d', (total, size, expected) => {
    expect(lastPageOffset(total, size)).toBe(expected);
  });

  it('next page after a jump to 412 goes to offset 500', () => {
    expect(pageNumber(412, 100) * 100).toBe(500);
    expect(pageCount(0, 100)).toBe(1);
  });
});
