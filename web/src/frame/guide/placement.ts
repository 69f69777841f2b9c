// Where the guide's panel stands next to the highlighted area.
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const PANEL_MAX_WIDTH = 340;
export const EDGE = 16;
export const GAP = 18;
export const HIGHLIGHT_PAD = 8;
export const PANEL_HEIGHT_BEFORE_MEASURE = 240;

export function panelWidth(viewportWidth: number): number {
  return Math.min(PANEL_MAX_WIDTH, viewportWidth - 2 * EDGE);
}

/** The element's box grown on every side. */
export function highlightArea(rect: Box): Box {
  return { left: rect.left - HIGHLIGHT_PAD, top: rect.top - HIGHLIGHT_PAD, width: rect.width + 2 * HIGHLIGHT_PAD, height: rect.height + 2 * HIGHLIGHT_PAD };
}

/** Rectangles that only touch do not overlap. */
export function overlaps(a: Box, b: Box): boolean {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

export function placePanel(area: Box | null, panel: { width: number; height: number }, viewport: { width: number; height: number }): { left: number; top: number } {
  const corner = { left: EDGE, top: EDGE };
  if (!area) return corner;
  const clampLeft = (x: number) => Math.min(Math.max(x, EDGE), Math.max(EDGE, viewport.width - panel.width - EDGE));
  const clampTop = (y: number) => Math.min(Math.max(y, EDGE), Math.max(EDGE, viewport.height - panel.height - EDGE));
  const tries = [
    { left: area.left, top: area.top - GAP - panel.height },
    { left: area.left, top: area.top + area.height + GAP },
    { left: area.left - GAP - panel.width, top: area.top },
    { left: area.left + area.width + GAP, top: area.top },
  ];
  for (const t of tries) {
    const spot = { left: clampLeft(t.left), top: clampTop(t.top) };
    if (!overlaps({ ...spot, width: panel.width, height: panel.height }, area)) return spot;
  }
  return corner;
}
