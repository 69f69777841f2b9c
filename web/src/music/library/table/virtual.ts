// Windowing for the track table: fixed 76 px rows, 36 visible plus 8 either side.
export const ROW_HEIGHT = 76;
export const OVERSCAN = 8;
export const VISIBLE_ROWS = 36;

export function visibleRange(scrollTop: number, count: number): { start: number; end: number } {
  const start = Math.min(count, Math.max(0, Math.floor(Math.max(0, scrollTop) / ROW_HEIGHT) - OVERSCAN));
  const end = Math.min(count, start + VISIBLE_ROWS + 2 * OVERSCAN);
  return { start, end };
}

// Rows either side of the estimated view that also count as seen (the estimate may be a little old).
export const VIEW_MARGIN = 1;

/**
 * Rows the reader can see, as [first, last): `viewTop` is how far the scroller's top edge lies
 * below the table body's top (negative while the table starts lower down), `viewHeight` the
 * scroller's height. Unknown geometry (no height) counts every row as seen.
 */
export function rowsInView(viewTop: number, viewHeight: number, count: number): { first: number; last: number } {
  if (!(viewHeight > 0) || !Number.isFinite(viewTop)) return { first: 0, last: count };
  const first = Math.max(0, Math.floor(viewTop / ROW_HEIGHT) - VIEW_MARGIN);
  const last = Math.min(count, Math.max(0, Math.ceil((viewTop + viewHeight) / ROW_HEIGHT) + VIEW_MARGIN));
  return { first: Math.min(first, last), last };
}
