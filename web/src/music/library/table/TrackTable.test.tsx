import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogue } from '../testing';
import { TrackTable } from './TrackTable';

afterEach(cleanup);

const actions = { onPlay: vi.fn() };
const withCovers = (prefix: string) => catalogue(60, prefix).map((t) => ({ ...t, artwork_url: `http://nas/${t.id}.png` }));
const rowTitle = (index: number) => document.querySelectorAll('tbody .track-row')[index]?.querySelector('strong')?.textContent;
const rowImage = (index: number) => document.querySelectorAll('tbody .track-row')[index]?.querySelector('img');

describe('TrackTable', () => {
  it('paints a new list in two steps: rows in view first, then the rest of the window and the covers', async () => {
    // jsdom has no layout: the view is the window (768 px) over a table at its top, 11 rows with the margin.
    const first = withCovers('a');
    const view = render(<TrackTable tracks={first} actions={actions} resetKey={0} />);
    expect(document.querySelectorAll('tbody .track-row')).toHaveLength(52);
    expect(rowImage(0)).not.toBeNull();

    const second = withCovers('b');
    view.rerender(<TrackTable tracks={second} actions={actions} resetKey={60} />);
    expect(rowTitle(0)).toBe('Song b1');
    expect(rowTitle(10)).toBe('Song b11');
    // Out of view the old row stays until after the paint; in view the cover waits too.
    expect(rowTitle(30)).toBe('Song a31');
    expect(rowImage(0)).toBeNull();

    await waitFor(() => expect(rowTitle(30)).toBe('Song b31'));
    expect(rowTitle(51)).toBe('Song b52');
    expect(rowImage(0)?.getAttribute('src')).toBe('http://nas/b1.png');
    expect(screen.getByRole('button', { name: '播放 Song b52' })).toBeInTheDocument();
  });

  it('a list after an empty one builds only the rows in view at first, then the rest of the window', async () => {
    // As a resolving favourites list does: its first tracks arrive after the table has shown none.
    const view = render(<TrackTable tracks={[]} actions={actions} />);
    view.rerender(<TrackTable tracks={withCovers('a')} actions={actions} />);
    expect(document.querySelectorAll('tbody .track-row')).toHaveLength(12);
    expect(document.querySelectorAll('tbody .track-table__pending')).toHaveLength(40);
    expect(document.querySelector('tbody .track-table__pending')?.getAttribute('aria-hidden')).toBe('true');

    await waitFor(() => expect(document.querySelectorAll('tbody .track-row')).toHaveLength(52));
    expect(document.querySelectorAll('tbody .track-table__pending')).toHaveLength(0);
    expect(rowTitle(51)).toBe('Song a52');
  });

  it('settles on the newest list when lists follow each other faster than frames', async () => {
    const view = render(<TrackTable tracks={withCovers('a')} actions={actions} />);
    view.rerender(<TrackTable tracks={withCovers('b')} actions={actions} />);
    view.rerender(<TrackTable tracks={withCovers('c')} actions={actions} />);
    await waitFor(() => expect(rowTitle(40)).toBe('Song c41'));
    expect(rowTitle(0)).toBe('Song c1');
    expect(rowImage(40)?.getAttribute('src')).toBe('http://nas/c41.png');
  });

  it('holds the rest back while lists keep coming quickly, as when a search is typed, then settles on the newest', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    try {
      const view = render(<TrackTable tracks={withCovers('a')} actions={actions} />);
      view.rerender(<TrackTable tracks={withCovers('b')} actions={actions} />);
      act(() => vi.advanceTimersByTime(50));
      expect(rowTitle(30)).toBe('Song b31');

      // 50 ms later: part of a burst. The rows in view follow each list, the rest and the covers wait.
      view.rerender(<TrackTable tracks={withCovers('c')} actions={actions} />);
      act(() => vi.advanceTimersByTime(100));
      expect([rowTitle(0), rowTitle(30), rowImage(0)]).toEqual(['Song c1', 'Song b31', null]);
      view.rerender(<TrackTable tracks={withCovers('d')} actions={actions} />);
      act(() => vi.advanceTimersByTime(100));
      expect([rowTitle(0), rowTitle(30), rowImage(0)]).toEqual(['Song d1', 'Song b31', null]);

      act(() => vi.advanceTimersByTime(60));
      expect(rowTitle(30)).toBe('Song d31');
      expect(rowImage(0)?.getAttribute('src')).toBe('http://nas/d1.png');
    } finally {
      vi.useRealTimers();
    }
  });

  it('a fast scroll updates only the rows in view while it lasts, then the whole window', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    // jsdom has no layout: the table body is placed by hand, the view is the window (768 px).
    let bodyTop = 0;
    const rect = vi.spyOn(HTMLTableSectionElement.prototype, 'getBoundingClientRect').mockImplementation(() => DOMRect.fromRect({ y: bodyTop, width: 800, height: 0 }));
    try {
      render(<TrackTable tracks={catalogue(5000)} actions={actions} />);
      act(() => vi.advanceTimersByTime(200));
      const titleAt = (index: number) => document.querySelector(`tbody .track-row:nth-child(${index + 2})`)?.querySelector('strong')?.textContent;
      const scrollTo = (row: number) => {
        bodyTop = -row * 76;
        act(() => {
          window.dispatchEvent(new Event('scroll'));
          vi.advanceTimersByTime(20);
        });
      };

      // 1000 rows down in one step: the window starts at row 992, the view shows rows 999-1011.
      scrollTo(1000);
      const before = document.querySelectorAll('tbody .track-row');
      expect(before).toHaveLength(52);
      expect(titleAt(1000 - 992)).toBe('Song t1001');
      expect(titleAt(1011 - 992)).toBe('Song t1012');
      // Off screen the rows keep what they showed: nothing was rebuilt there.
      expect(titleAt(1040 - 992)).toBe('Song t49');

      scrollTo(1010);
      expect(titleAt(1015 - 1002)).toBe('Song t1016');

      // Once the scrolling stops, the rows out of view follow a few a frame, in the same elements.
      const wait = (ms: number) => {
        for (let t = 0; t < ms; t += 10) act(() => vi.advanceTimersByTime(10));
      };
      wait(170);
      expect(titleAt(1040 - 1002)).toBe('Song t39');
      wait(300);
      expect(titleAt(1040 - 1002)).toBe('Song t1041');
      expect(titleAt(0)).toBe('Song t1003');
      expect(document.querySelectorAll('tbody .track-row')).toHaveLength(52);
    } finally {
      rect.mockRestore();
      vi.useRealTimers();
    }
  });
});
