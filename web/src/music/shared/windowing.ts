// Windowing for long lists of fixed-height rows: only the rows in view (and a few either side)
// are rendered; padding above and below keeps the scroll height of the whole list.

export interface RowWindow {
  /** First rendered row. */
  start: number;
  /** One past the last rendered row. */
  end: number;
  /** Space standing in for the rows above and below the window, in px. */
  before: number;
  after: number;
}

export function rowWindow(scrollTop: number, viewHeight: number, count: number, rowHeight: number, overscan: number): RowWindow {
  const n = Math.max(0, Math.floor(count));
  const top = Number.isFinite(scrollTop) ? Math.max(0, scrollTop) : 0;
  const height = Number.isFinite(viewHeight) && viewHeight > 0 ? viewHeight : rowHeight * 20;
  const start = Math.min(n, Math.max(0, Math.floor(top / rowHeight) - overscan));
  const end = Math.min(n, Math.ceil((top + height) / rowHeight) + overscan);
  const last = Math.max(start, end);
  return { start, end: last, before: start * rowHeight, after: (n - last) * rowHeight };
}

/** The scroll position that brings row `index` into a view of `viewHeight` px, or null when it is in view. */
export function scrollToRow(index: number, scrollTop: number, viewHeight: number, rowHeight: number): number | null {
  const top = index * rowHeight;
  if (top < scrollTop) return top;
  if (top + rowHeight > scrollTop + viewHeight) return top + rowHeight - viewHeight;
  return null;
}

/** Nearest ancestor that scrolls vertically, or null for the page itself. */
export function scrollParent(element: HTMLElement | null): HTMLElement | null {
  let node = element?.parentElement ?? null;
  while (node && node !== document.body && node !== document.documentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll' || overflowY === 'overlay') return node;
    node = node.parentElement;
  }
  return null;
}

/**
 * Calls `onScroll` whenever `target` scrolls or the window is resized (either moves what is in
 * view); answers the function that stops watching.
 */
export function watchScroll(target: HTMLElement | Window, onScroll: () => void): () => void {
  target.addEventListener('scroll', onScroll, { passive: true });
  window.addEventListener('resize', onScroll);
  return () => {
    target.removeEventListener('scroll', onScroll);
    window.removeEventListener('resize', onScroll);
  };
}
