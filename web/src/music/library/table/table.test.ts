import { describe, expect, it, vi } from 'vitest';
import { menuEntries, menuPosition } from './actions';
import { visibleRange } from './virtual';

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
