// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { menuEntries, menuPosition } from './actions';
import { rowsInView, visibleRange } from './virtual';

describe('visibleRange', () => {
  it.each([
    // scrollTop, count -> start, end
    [0, 100, 0, 52],
    [0, 20, 0, 20],
    [76 * 10, 100, 2, 54],
    [76 * 10 + 75, 100, 2, 54],
    [76 * 90, 100, 82, 100],
    [-50, 100, 0, 52],
    [76 * 200, 100, 100, 100],
  ])('scrollTop %d of %d rows renders %d..%d', (top, count, start, end) => {
    expect(visibleRange(top, count)).toEqual({ start, end });
  });
});

describe('rowsInView', () => {
  it.each([
    // viewTop, viewHeight, count -> first, last (one row of margin either side)
    ['table at the top of a 760 px view', 0, 760, 100, 0, 11],
    ['scrolled 10 rows down', 760, 760, 100, 9, 21],
    ['table starts 300 px below the view top', -300, 760, 100, 0, 8],
    ['table entirely below the view', -2000, 760, 100, 0, 0],
    ['near the end of a short list', 760, 760, 15, 9, 15],
    ['unknown geometry counts every row', 0, 0, 40, 0, 40],
  ])('%s', (_name, top, height, count, first, last) => {
    expect(rowsInView(top, height, count)).toEqual({ first, last });
  });
});

describe('menuPosition', () => {
  const viewport = { width: 1000, height: 800 };
  const menu = { width: 200, height: 300 };
  it.each([
    ['under the button, right-aligned', { right: 600, bottom: 100 }, { left: 400, top: 108 }],
    ['kept off the left edge', { right: 100, bottom: 100 }, { left: 12, top: 108 }],
    ['kept off the right edge', { right: 1000, bottom: 100 }, { left: 788, top: 108 }],
    ['lifted above the bottom edge', { right: 600, bottom: 700 }, { left: 400, top: 488 }],
  ])('%s', (_name, button, expected) => {
    expect(menuPosition(button, menu, viewport)).toEqual(expected);
  });

  it('never places a tall menu above the top margin', () => {
    expect(menuPosition({ right: 600, bottom: 100 }, { width: 200, height: 900 }, viewport).top).toBe(12);
  });
});

describe('menuEntries', () => {
  const fn = vi.fn();
  it('lists supplied entries in fixed order, then playlists', () => {
    const labels = menuEntries({
      onPlay: fn,
      onEnqueue: fn,
      onEdit: fn,
      onViewArtist: fn,
      onAddToPlaylist: fn,
      playlists: [{ id: 'p1', name: '晨跑' }],
    }).map((e) => e.label);
    expect(labels).toEqual(['编辑信息', '加入播放队列', '查看艺术家', '晨跑']);
  });

  it('has no playlist group without the add action', () => {
    expect(menuEntries({ onPlay: fn, playlists: [{ id: 'p1', name: 'x' }] })).toEqual([]);
  });
});
