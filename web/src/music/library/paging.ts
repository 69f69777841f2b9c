// Page arithmetic for offset-based paging (offsets need not be page-aligned after a letter jump).

export const PAGE_SIZES = [20, 50, 100] as const;
export type PageSize = (typeof PAGE_SIZES)[number];
export const DEFAULT_PAGE_SIZE: PageSize = 100;

export function parsePageSize(raw: string | null | undefined): PageSize {
  if (raw == null || !/^\s*\d+\s*$/.test(raw)) return DEFAULT_PAGE_SIZE;
  const value = Number(raw);
  return (PAGE_SIZES as readonly number[]).includes(value) ? (value as PageSize) : DEFAULT_PAGE_SIZE;
}

export function pageCount(total: number, size: number): number {
  return Math.max(1, Math.ceil(total / size));
}

export function pageNumber(offset: number, size: number): number {
  return Math.floor(offset / size) + 1;
}

export function pageOffset(page: number, size: number): number {
  return Math.max(0, (page - 1) * size);
}

/** Start of the last page: where an offset past the end settles. */
export function lastPageOffset(total: number, size: number): number {
  return Math.max(0, (Math.ceil(total / size) - 1) * size);
}

export interface PagerSummary {
  page: number;
  pages: number;
  first: number;
  last: number;
}

export function pagerSummary(offset: number, size: number, total: number, onPage: number): PagerSummary {
  return {
    page: pageNumber(offset, size),
    pages: pageCount(total, size),
    first: total === 0 ? 0 : offset + 1,
    last: Math.min(total, offset + onPage),
  };
}
