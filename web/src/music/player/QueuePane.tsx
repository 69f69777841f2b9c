// The full player's queue: every resolved entry, each playing its own queue position.
import { memo, useEffect, useMemo } from 'react';
import { Icon } from '../../frame/Icon';
import { trackDuration } from './engine';
import { usePlayerExtensions } from './extensions';
import { artistLabel, formatTime, type Track } from './track';

/** How many queue entries around the current one the pane looks up while it is shown. */
const RESOLVE_WINDOW = 2000;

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
        <ol className="music-player-queue__list">
          {rows.map(({ track, position }, i) => {
            const current = position === queueIndex;
            return (
              <li key={track.id}>
                <button
                  type="button"
                  className={`music-player-queue__row${current ? ' is-current' : ''}`}
                  data-queue-index={position}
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
      )}
    </section>
  );
});
