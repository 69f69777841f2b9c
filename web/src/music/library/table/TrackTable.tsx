// Windowed track table shared by every track list of the library browser.
import { memo, type ReactElement, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { afterNextPaint } from '../../../frame/afterPaint';
import type { Track } from '../types';
import { type MenuEntry, menuEntries, runMenuEntry, type TrackActions } from './actions';
import { CoverDeferral } from '../../shared/CoverTile';
import { TrackMenu } from './TrackMenu';
import { type RowCommand, type RowFeatures, TrackRow } from './TrackRow';
import { scrollParent, watchScroll } from '../../shared/windowing';
import { OVERSCAN, ROW_HEIGHT, rowsInView, VISIBLE_ROWS, visibleRange } from './virtual';

import './TrackTable.css';

const WINDOW_ROWS = VISIBLE_ROWS + 2 * OVERSCAN;

/**
 * Row keys are slots of the window: row i has key (i - base) mod the window's size, so the row
 * elements are reused and only their contents patched (mounting fresh rows each frame is what
 * costs). A small step keeps `base`: the rows that stay keep their elements, and the few that
 * enter take the leaving rows' ones. A larger step moves `base` with the window, so every slot keeps
 * its place in the table: moving many rows costs their layout again, and while the list scrolls
 * the slots out of view need not change at all.
 */
export function rowKeys(last: { start: number; base: number }, start: number): { start: number; base: number } {
  if (start === last.start) return last;
  const jump = Math.abs(start - last.start) >= OVERSCAN;
  return { start, base: jump ? last.base + (start - last.start) : last.base };
}

interface TrackTableProps {
  tracks: readonly Track[];
  actions: TrackActions;
  currentTrackId?: string | null;
  isPlaying?: boolean;
  /** The table returns to its top whenever this changes (the page offset). */
  resetKey?: unknown;
  label?: string;
}

// Covers wait until scrolling has been quiet this long.
const COVER_SETTLE_MS = 150;
// After a scroll, the rows out of view are brought up to date this many either side of the view per frame.
const CATCH_UP_ROWS = 8;
// A list this soon after the last one is part of a burst; a burst's rest waits for this much quiet.
const LIST_BURST_MS = 400;
const LIST_SETTLE_MS = 150;

export const TrackTable = memo(function TrackTable({ tracks, actions, currentTrackId = null, isPlaying = false, resetKey, label = '曲目列表' }: TrackTableProps) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const actionsRef = useRef(actions);
  actionsRef.current = actions;
  const tracksRef = useRef(tracks);
  tracksRef.current = tracks;

  const [scrollTop, setScrollTop] = useState(0);
  const scrollTopRef = useRef(0);
  scrollTopRef.current = scrollTop;
  const parentRef = useRef<HTMLElement | null>(null);
  const [scrolling, setScrolling] = useState(false);
  // Rows either side of the view that are up to date after a scroll (see below).
  const [spread, setSpread] = useState(WINDOW_ROWS);
  const [menu, setMenu] = useState<{ track: Track; anchor: HTMLElement } | null>(null);

  // Where the scroller's view lies over the table body, as last measured (see rowsInView).
  const viewRef = useRef({ top: 0, height: 0 });
  const readView = useCallback(() => {
    const body = bodyRef.current;
    const parent = parentRef.current;
    if (!body) return viewRef.current;
    const top = parent ? parent.getBoundingClientRect().top : 0;
    const height = parent ? parent.clientHeight : window.innerHeight;
    viewRef.current = { top: top - body.getBoundingClientRect().top, height };
    return viewRef.current;
  }, []);

  // Follow whichever element scrolls (the content area on wide screens, the page on phones).
  useEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    const parent = scrollParent(body);
    parentRef.current = parent;
    const target: HTMLElement | Window = parent ?? window;
    let frame = 0;
    let settle: ReturnType<typeof setTimeout> | undefined;
    const measure = () => {
      frame = 0;
      setScrollTop(Math.max(0, readView().top));
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(measure);
      setScrolling(true);
      setSpread(0);
      clearTimeout(settle);
      settle = setTimeout(() => setScrolling(false), COVER_SETTLE_MS);
    };
    measure();
    const unwatch = watchScroll(target, onScroll);
    return () => {
      unwatch();
      if (frame) cancelAnimationFrame(frame);
      clearTimeout(settle);
    };
  }, [readView]);

  // A new page starts at its first row.
  const firstReset = useRef(true);
  useLayoutEffect(() => {
    if (firstReset.current) {
      firstReset.current = false;
      return;
    }
    const body = bodyRef.current;
    // Already at the top: nothing to measure, which spares a forced layout on every page.
    if (!body || scrollTopRef.current === 0) return;
    const parent = parentRef.current;
    const table = body.closest('table');
    const tableTop = table?.getBoundingClientRect().top ?? 0;
    // The sticky header sticks inside the scroller's padding: the first row must clear it too.
    const viewTop = parent ? parent.getBoundingClientRect().top + (parseFloat(getComputedStyle(parent).paddingTop) || 0) : 0;
    if (tableTop < viewTop) {
      if (parent) parent.scrollTop -= viewTop - tableTop;
      else window.scrollBy(0, tableTop);
    }
    setScrollTop(0);
  }, [resetKey]);

  // A new list is rendered in two steps: first the rows the reader can see, with their covers'
  // placeholders, which are painted at once; two frames later the rest of the window and the
  // covers (starting the image requests would hold up that first frame). Until then the other
  // rows keep their last elements. Lists that follow each other quickly (a search being typed)
  // wait until they stop coming: the rest would be replaced before anyone saw it, and its
  // rows and covers would take frames from the typing.
  const [settled, setSettled] = useState(tracks);
  const fresh = settled !== tracks;
  const lastListAt = useRef(-Infinity);
  useEffect(() => {
    if (!fresh) return;
    const now = performance.now();
    const quick = now - lastListAt.current < LIST_BURST_MS;
    lastListAt.current = now;
    if (!quick) return afterNextPaint(() => setSettled(tracks));
    const timer = setTimeout(() => setSettled(tracks), LIST_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [fresh, tracks]);
  // The last element rendered under each key (see rowKeys).
  const lastRows = useRef<ReactElement[]>([]);
  const keys = useRef({ start: 0, base: 0 });
  // Layout is due for the coming frame anyway: reading the view now costs nothing extra.
  useLayoutEffect(() => {
    readView();
  }, [tracks, readView]);

  const onCommand = useCallback((command: RowCommand, index: number, target: HTMLElement) => {
    const track = tracksRef.current[index];
    const a = actionsRef.current;
    if (!track) return;
    switch (command) {
      case 'play': return a.onPlay(track, index);
      case 'favorite': return a.onToggleFavorite?.(track);
      case 'lyrics': return a.onLyrics?.(track);
      case 'scrape': return a.onScrape?.(track);
      case 'menu':
        setMenu((open) => (open && open.track.id === track.id ? null : { track, anchor: target }));
        return;
    }
  }, []);

  const entries = useMemo(() => menuEntries(actions), [actions]);
  const hasFavorite = Boolean(actions.onToggleFavorite && actions.isFavorite);
  const features = useMemo<RowFeatures>(
    () => ({ favorite: hasFavorite, lyrics: Boolean(actions.onLyrics), scrape: Boolean(actions.onScrape), menu: entries.length > 0 }),
    [hasFavorite, actions.onLyrics, actions.onScrape, entries.length],
  );

  const menuRef = useRef(menu);
  menuRef.current = menu;
  const closeMenu = useCallback((returnFocus: boolean) => {
    const open = menuRef.current;
    setMenu(null);
    if (open && returnFocus) open.anchor.focus();
  }, []);
  const chooseEntry = useCallback((entry: MenuEntry) => {
    const open = menuRef.current;
    setMenu(null);
    if (open) runMenuEntry(actionsRef.current, entry, open.track);
  }, []);

  // Once the scrolling stops, the rest follows a few rows a frame: all at once would be one long task.
  useEffect(() => {
    if (scrolling || spread >= WINDOW_ROWS) return;
    const frame = requestAnimationFrame(() => setSpread((s) => s + CATCH_UP_ROWS));
    return () => cancelAnimationFrame(frame);
  }, [scrolling, spread]);

  const { start, end } = visibleRange(scrollTop, tracks.length);
  const base = (keys.current = rowKeys(keys.current, start)).base;
  // A new list, and a list being scrolled, bring only the rows the reader can see up to date; the
  // rest of the window keeps its elements until the list settles or stops scrolling (a fast scroll
  // would otherwise rebuild the whole window every frame, most of it off screen).
  const partial = fresh || scrolling || spread < WINDOW_ROWS;
  let seen = { first: start, last: end };
  if (partial) {
    const view = rowsInView(viewRef.current.top, viewRef.current.height, tracks.length);
    const around = fresh || scrolling ? 0 : spread;
    seen = { first: view.first - around, last: view.last + around };
  }
  const rows = [];
  for (let i = start; i < end; i++) {
    const key = (((i - base) % WINDOW_ROWS) + WINDOW_ROWS) % WINDOW_ROWS;
    const kept = lastRows.current[key];
    if (i < seen.first || i >= seen.last) {
      // A slot never filled yet (the table's first rows) holds an empty row until the rest follows.
      rows.push(kept ?? <tr key={key} className="track-table__pending" aria-hidden="true" />);
      continue;
    }
    const track = tracks[i];
    rows.push(
      (lastRows.current[key] = (
        <TrackRow
          key={key}
          track={track}
          index={i}
          current={track.id === currentTrackId}
          playing={isPlaying}
          favorite={hasFavorite ? Boolean(actions.isFavorite?.(track.id)) : false}
          deferCover={fresh}
          features={features}
          menuOpen={menu?.track.id === track.id}
          onCommand={onCommand}
        />
      )),
    );
  }

  return (
    <div className="track-table-wrap">
      {/* Roles stated outright: the table is laid out as blocks and flex rows (see the styles). */}
      <table className="track-table" role="table" aria-label={label} aria-rowcount={tracks.length + 1}>
        <thead role="rowgroup">
          <tr role="row" aria-rowindex={1}>
            <th scope="col" role="columnheader" className="track-row__index">#</th>
            <th scope="col" role="columnheader" className="track-row__main">曲目</th>
            <th scope="col" role="columnheader" className="track-row__album">专辑</th>
            <th scope="col" role="columnheader" className="track-row__file">文件</th>
            <th scope="col" role="columnheader" className="track-row__meta">元数据</th>
            <th scope="col" role="columnheader" className="track-row__actions">
              <span className="visually-hidden">操作</span>
            </th>
          </tr>
        </thead>
        {/* Through context: starting and stopping a scroll re-renders the cover tiles only. */}
        <CoverDeferral.Provider value={scrolling}>
        <tbody ref={bodyRef} role="rowgroup">
          {start > 0 && <tr className="track-table__spacer" aria-hidden="true" style={{ height: start * ROW_HEIGHT }} />}
          {rows}
          {end < tracks.length && <tr className="track-table__spacer" aria-hidden="true" style={{ height: (tracks.length - end) * ROW_HEIGHT }} />}
        </tbody>
        </CoverDeferral.Provider>
      </table>
      {menu && <TrackMenu anchor={menu.anchor} title={menu.track.title} entries={entries} onChoose={chooseEntry} onClose={closeMenu} />}
    </div>
  );
});
