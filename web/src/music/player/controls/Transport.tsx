// Transport, position and volume controls shared by the player bar and the full player.
import type { CSSProperties } from 'react';
import { Icon } from '../../../frame/Icon';
import type { MusicEngine, PlayerState } from '../engine';
import { PLAY_MODE_ICONS, PLAY_MODE_LABELS } from '../playModes';

export { PositionSlider } from './PositionSlider';

interface Props {
  state: PlayerState;
  engine: MusicEngine;
  large?: boolean;
}

export function TransportButtons({ state, engine, large }: Props) {
  const label = PLAY_MODE_LABELS[state.playMode];
  const emptyQueue = state.queueLength === 0;
  const canPlay = Boolean(state.currentTrack) || !emptyQueue;
  return (
    <div className="player-transport">
      <button
        type="button"
        className="icon-btn icon-btn--ghost player-mode-button"
        aria-label={`切换播放模式，当前${label}`}
        title={label}
        onClick={engine.cyclePlayMode}
      >
        <Icon name={PLAY_MODE_ICONS[state.playMode]} />
      </button>
      <button type="button" className="icon-btn icon-btn--ghost player-previous-button" aria-label="上一首" title="上一首" disabled={emptyQueue} onClick={engine.playPrevious}>
        <Icon name="previous" />
      </button>
      <button
        type="button"
        className={`icon-btn icon-btn--primary player-play-button${large ? ' icon-btn--large' : ''}`}
        aria-label={state.isPlaying ? '暂停' : '播放'}
        title={state.isPlaying ? '暂停' : '播放'}
        disabled={!canPlay}
        onClick={engine.togglePlayback}
        aria-busy={state.loading || undefined}
      >
        {state.loading ? <span className="spinner" aria-hidden="true" /> : <Icon name={state.isPlaying ? 'pause' : 'play'} size={large ? 26 : 20} />}
      </button>
      <button type="button" className="icon-btn icon-btn--ghost" aria-label="下一首" title="下一首" disabled={emptyQueue} onClick={engine.playNext}>
        <Icon name="next" />
      </button>
    </div>
  );
}

export function VolumeControl({ state, engine }: Props) {
  const silent = state.muted || state.volume === 0;
  const shown = state.muted ? 0 : state.volume;
  return (
    <div className="player-volume">
      <button
        type="button"
        className="icon-btn icon-btn--ghost icon-btn--small"
        aria-label={state.muted ? '取消静音' : '静音'}
        title={state.muted ? '取消静音' : '静音'}
        onClick={engine.toggleMute}
      >
        <Icon name={silent ? 'volumeOff' : 'volume'} size={18} />
      </button>
      <input
        type="range"
        className="player-volume__slider"
        aria-label="音量"
        min={0}
        max={1}
        step={0.01}
        value={shown}
        style={{ '--range-progress': `${shown * 100}%` } as CSSProperties}
        onChange={(e) => engine.setVolume(Number(e.currentTarget.value))}
      />
      <span className="player-volume__value tabular">{Math.round(shown * 100)}%</span>
    </div>
  );
}
