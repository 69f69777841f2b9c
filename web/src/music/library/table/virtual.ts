// Windowing for the track table: fixed 76 px rows, 36 visible plus 8 either side.
export const ROW_HEIGHT = 76;
export const OVERSCAN = 8;
export const VISIBLE_ROWS = 36;

export function visibleRange(scrollTop: number, count: number): { start: number; end: number } {
  const start = Math.min(count, Math.max(0, Math.floor(Math.max(0, scrollTop) / ROW_HEIGHT) - OVERSCAN));
  const end = Math.min(count, start + VISIBLE_ROWS + 2 * OVERSCAN);
  return { start, end };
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
