// The full player's queue: every resolved entry, each playing its own queue position. Only the
// rows in view are rendered, so a queue of thousands opens and scrolls without stalling.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Icon } from '../../frame/Icon';
import { rowWindow, scrollToRow } from '../shared/windowing';
import { trackDuration } from './engine';
import { usePlayerExtensions } from './extensions';
import { artistLabel, formatTime, type Track } from './track';

/** How many queue entries around the current one the pane looks up while it is shown. */
const RESOLVE_WINDOW = 2000;
/** Fixed row height (FullPlayer.css `.music-player-queue__list > li`). */
export const QUEUE_ROW_HEIGHT = 56;
const OVERSCAN = 6;

interface Props {
  queue: readonly Track[];
  queueIds: readonly string[];
  queueIndex: number;
  onPlay(index: number): void;
  /** Looks tracks up by ID into the player's cache; entries not yet known appear once found. */
  resolve?(ids: readonly string[]): Promise<unknown>;
}

// Memoised: the full player re-renders on every time update, the queue only when it changes.
export const QueuePane = memo(function QueuePane({ queue, queueIds, queueIndex, onPlay, resolve }: Props) {
  const rows = useMemo(() => {
    const positions = new Map(queueIds.map((id, i) => [id, i]));
    return queue.map((track) => ({ track, position: positions.get(track.id) ?? -1 }));
  }, [queue, queueIds]);
  const { QueueActions } = usePlayerExtensions();

  // The player only keeps the entries near the current one; a restored queue is mostly IDs.
  useEffect(() => {
    if (!resolve || queueIds.length === 0) return;
    const start = Math.max(0, Math.min(queueIndex - RESOLVE_WINDOW / 2, queueIds.length - RESOLVE_WINDOW));
    resolve(queueIds.slice(start, start + RESOLVE_WINDOW)).catch(() => {});
  }, [resolve, queueIds, queueIndex]);

  const listRef = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 0 });
  const frame = useRef(0);
  const measure = useCallback(() => {
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(() => {
      const list = listRef.current;
      if (list) setView((v) => (v.top === list.scrollTop && v.height === list.clientHeight ? v : { top: list.scrollTop, height: list.clientHeight }));
    });
  }, []);
  useEffect(() => () => cancelAnimationFrame(frame.current), []);

  const hasRows = rows.length > 0;
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    setView({ top: list.scrollTop, height: list.clientHeight });
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(list);
    return () => observer.disconnect();
  }, [measure, hasRows]);

  // Arrow keys move between rows, bringing rows outside the window into it first.
  const [focusRow, setFocusRow] = useState<number | null>(null);
  useEffect(() => {
    if (focusRow === null) return;
    const button = listRef.current?.querySelector<HTMLButtonElement>(`[data-row="${focusRow}"]`);
    if (button) {
      button.focus();
      setFocusRow(null);
    }
  }, [focusRow]);
  const onKeyDown = (event: KeyboardEvent<HTMLOListElement>) => {
    const from = Number((event.target as HTMLElement).dataset.row);
    if (!Number.isInteger(from)) return;
    const last = rows.length - 1;
    const to =
      event.key === 'ArrowDown' ? Math.min(last, from + 1)
      : event.key === 'ArrowUp' ? Math.max(0, from - 1)
      : event.key === 'Home' ? 0
      : event.key === 'End' ? last
      : null;
    if (to === null) return;
    event.preventDefault();
    const list = listRef.current;
    if (list) {
      const top = scrollToRow(to, list.scrollTop, list.clientHeight, QUEUE_ROW_HEIGHT);
      if (top !== null) {
        list.scrollTop = top;
        setView({ top, height: list.clientHeight });
      }
    }
    setFocusRow(to);
  };

  const win = rowWindow(view.top, view.height, rows.length, QUEUE_ROW_HEIGHT, OVERSCAN);
  const shown = rows.slice(win.start, win.end);

  return (
    <section className="music-player-queue" aria-label="播放队列">
      <header className="music-player-queue__header">
        <strong>播放队列</strong>
        <span className="muted">共 {rows.length} 首</span>
        {QueueActions && rows.length > 0 ? <QueueActions trackIds={queueIds} /> : null}
      </header>
      {rows.length === 0 ? (
        <p className="music-player-queue__empty muted">队列为空</p>
      ) : (
        // The padding stands in for the rows outside the window; it lives inside the scroller, as
        // padding cannot shrink and would stretch the scroller itself.
        <div ref={listRef} className="music-player-queue__scroller" onScroll={measure}>
          <ol className="music-player-queue__list" style={{ paddingTop: win.before, paddingBottom: win.after }} onKeyDown={onKeyDown}>
            {shown.map(({ track, position }, k) => {
              const i = win.start + k;
              const current = position === queueIndex;
              return (
                <li key={track.id} aria-setsize={rows.length} aria-posinset={i + 1}>
                  <button
                    type="button"
                    className={`music-player-queue__row${current ? ' is-current' : ''}`}
                    data-queue-index={position}
                    data-row={i}
                    aria-current={current ? 'true' : undefined}
                    onClick={() => onPlay(position)}
                  >
                    <span className="music-player-queue__number tabular">{current ? <Icon name="play" size={14} /> : String(i + 1).padStart(2, '0')}</span>
                    <span className="music-player-queue__text">
                      <strong className="truncate">{track.title}</strong>
                      <span className="muted truncate">{artistLabel(track)}</span>
                    </span>
                    <span className="music-player-queue__duration tabular muted">{formatTime(trackDuration(track))}</span>
                  </button>
                </li>
              );
            })}
          </ol>
        </div>
      )}
    </section>
  );
});
