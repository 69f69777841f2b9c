// The full player's queue: every resolved entry, each playing its own queue position.
import { useMemo } from 'react';
import { Icon } from '../../frame/Icon';
import type { PlayerState } from './engine';
import { trackDuration } from './engine';
import { usePlayerExtensions } from './extensions';
import { artistLabel, formatTime } from './track';

export function QueuePane({ state, onPlay }: { state: PlayerState; onPlay(index: number): void }) {
  const rows = useMemo(() => {
    const positions = new Map(state.queueIds.map((id, i) => [id, i]));
    return state.queue.map((track) => ({ track, position: positions.get(track.id) ?? -1 }));
  }, [state.queue, state.queueIds]);
  const { QueueActions } = usePlayerExtensions();
  return (
    <section className="music-player-queue" aria-label="播放队列">
      <header className="music-player-queue__header">
        <strong>播放队列</strong>
        <span className="muted">共 {rows.length} 首</span>
        {QueueActions && rows.length > 0 ? <QueueActions trackIds={state.queueIds} /> : null}
      </header>
      {rows.length === 0 ? (
        <p className="music-player-queue__empty muted">队列为空</p>
      ) : (
        <ol className="music-player-queue__list">
          {rows.map(({ track, position }, i) => {
            const current = position === state.queueIndex;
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
}
