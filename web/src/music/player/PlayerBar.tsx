// The music player bar at the bottom of the music mode.
import type { KeyboardEvent } from 'react';
import { Icon } from '../../frame/Icon';
import { CoverTile } from '../shared/CoverTile';
import { PositionSlider, TransportButtons, VolumeControl } from './controls/Transport';
import { usePlayerExtensions } from './extensions';
import { usePlayerContext, usePlayerState } from './PlayerProvider';
import { albumLabel, artistLabel } from './track';
import './PlayerBar.css';

export function MusicPlayerBar() {
  const { engine, ui } = usePlayerContext();
  const state = usePlayerState();
  const track = state.currentTrack;
  const { BarActions } = usePlayerExtensions();
  const open = () => {
    if (track) ui.openFullPlayer();
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      open();
    }
  };
  return (
    <div className="player-dock glass music-player-bar" role="region" aria-label="音乐播放器">
      <div
        className={`music-player-bar__track${track ? ' is-interactive' : ''}`}
        role="button"
        tabIndex={track ? 0 : -1}
        aria-label="打开播放页面"
        title="打开完整播放界面"
        aria-disabled={!track}
        onClick={open}
        onKeyDown={onKey}
      >
        <CoverTile track={track} size="small" className="music-player-bar__cover" />
        <div className="music-player-bar__text">
          <strong className="music-player-bar__title truncate">{track ? track.title : '选择一首音乐开始播放'}</strong>
          <span className="music-player-bar__meta truncate muted">
            {track ? `${artistLabel(track)} · ${albumLabel(track)}` : '准备就绪，选择一首音乐开始播放'}
          </span>
        </div>
      </div>
      <div className="music-player-bar__progress" aria-hidden="true">
        <span style={{ width: `${state.duration > 0 ? Math.min(100, (state.currentTime / state.duration) * 100) : 0}%` }} />
      </div>
      <div className="music-player-bar__center">
        <TransportButtons state={state} engine={engine} />
        <PositionSlider state={state} engine={engine} />
      </div>
      <div className="music-player-bar__side">
        {BarActions ? <BarActions track={track} /> : null}
        <button
          type="button"
          className="icon-btn icon-btn--ghost icon-btn--small"
          aria-label={`打开播放队列，当前 ${state.queueLength} 首`}
          title={`播放队列（${state.queueLength} 首）`}
          onClick={ui.openQueue}
        >
          <Icon name="queue" size={18} />
        </button>
        <button
          type="button"
          className="icon-btn icon-btn--ghost icon-btn--small music-player-bar__lyrics"
          aria-label="查看歌词"
          title="查看歌词"
          disabled={!track}
          onClick={() => track && ui.openLyrics(track)}
        >
          <Icon name="lyrics" size={18} />
        </button>
        <VolumeControl state={state} engine={engine} />
        <button
          type="button"
          className="icon-btn icon-btn--ghost icon-btn--small music-player-bar__expand"
          aria-label="打开完整播放页"
          title="打开播放界面"
          disabled={!track}
          onClick={open}
        >
          <Icon name="chevron" size={18} className="music-player-bar__expand-icon" />
        </button>
      </div>
    </div>
  );
}
