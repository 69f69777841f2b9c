// The full-screen music player: cover, lyrics and queue panes over the cover backdrop.
import { useCallback, useEffect, useRef, useState, type CSSProperties } from 'react';
import { useFrame } from '../../frame/FrameContext';
import { Icon } from '../../frame/Icon';
import { ThemeButton } from '../../frame/ThemeButton';
import { useFocusReturn } from '../../frame/useFocusReturn';
import { useTabTrap } from '../../frame/useTabTrap';
import { CoverTile } from '../shared/CoverTile';
import { usePlayerExtensions } from './extensions';
import { coverGradient, coverWithoutSize } from '../shared/cover';
import { outputBadges } from './badges';
import { PositionSlider, TransportButtons, VolumeControl } from './controls/Transport';
import { LyricSettings } from './lyrics/LyricSettings';
import { LyricsPane } from './lyrics/LyricsPane';
import { loadLyricPrefs, saveLyricPrefs, type LyricPrefs } from './lyrics/lyricPrefs';
import { currentLineIndex } from './lyrics/timing';
import { useLyrics } from './lyrics/useLyrics';
import { usePlayerContext, usePlayerState } from './PlayerProvider';
import { QueuePane } from './QueuePane';
import { artistLabel } from './track';
import { useTranscodingSettings } from './useTranscodingSettings';
import './FullPlayer.css';

type Pane = 'cover' | 'lyrics' | 'queue';

export function MusicFullPlayer() {
  const { ui } = usePlayerContext();
  if (!ui.fullOpen) return null;
  return <OpenFullPlayer />;
}

function OpenFullPlayer() {
  const { api, resolvedTheme, toggleTheme } = useFrame();
  const { engine, ui } = usePlayerContext();
  const state = usePlayerState();
  const track = state.currentTrack;
  const [pane, setPane] = useState<Pane>('cover');
  const [prefs, setPrefs] = useState<LyricPrefs>(loadLyricPrefs);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const settingsButton = useRef<HTMLButtonElement>(null);
  const transcoding = useTranscodingSettings();
  const { FullPlayerActions } = usePlayerExtensions();
  const fetchLyrics = useCallback((id: string) => api.lyrics(id), [api]);
  const lyrics = useLyrics(fetchLyrics, track?.id ?? null);
  const { closeFullPlayer, setLyricLine } = ui;
  // The system media controls show the current line while this player is open, whatever the pane.
  const lines = lyrics.status === 'ready' ? lyrics.lines : null;
  const lineIndex = lines ? currentLineIndex(lines, state.currentTime) : -1;
  const lineText = lines && lineIndex >= 0 ? lines[lineIndex].text : '';
  useEffect(() => setLyricLine(lineText), [lineText, setLyricLine]);
  useEffect(() => () => setLyricLine(''), [setLyricLine]);

  const backButton = useRef<HTMLButtonElement>(null);
  useFocusReturn(backButton);
  const layer = useRef<HTMLDivElement>(null);
  useTabTrap(layer);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // A drawer or popover above the player closes first.
      if (e.key === 'Escape' && !e.defaultPrevented) closeFullPlayer();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [closeFullPlayer]);

  const playQueueIndex = useCallback((index: number) => void engine.playQueueIndex(index), [engine]);

  const changePrefs = (next: LyricPrefs) => {
    setPrefs(next);
    saveLyricPrefs(next);
  };

  const backdrop = track?.artwork_url ? `url("${coverWithoutSize(track.artwork_url)}")` : undefined;
  const style = { '--cover-background': track ? coverGradient(track) : undefined } as CSSProperties;

  return (
    <div ref={layer} className="music-full-player" role="dialog" aria-modal="true" aria-label="音乐播放器专属界面" style={style}>
      <div className="music-full-player__backdrop" style={backdrop ? { backgroundImage: backdrop } : undefined} aria-hidden="true" />
      <header className="music-full-player__header">
        <button ref={backButton} type="button" className="btn btn--ghost btn--compact" title="返回 (Esc)" onClick={closeFullPlayer}>
          <Icon name="arrowLeft" size={18} />
          返回
        </button>
        <div className="music-full-player__actions">
          {FullPlayerActions ? <FullPlayerActions track={track} /> : null}
          <button
            ref={settingsButton}
            type="button"
            className="icon-btn icon-btn--ghost"
            aria-label="歌词显示与颜色设置"
            title="歌词与逐字颜色设置"
            aria-expanded={settingsOpen}
            onClick={() => setSettingsOpen((v) => !v)}
          >
            <Icon name="sliders" />
          </button>
          <ThemeButton theme={resolvedTheme} onToggle={toggleTheme} className="icon-btn--ghost" />
          {settingsOpen ? <LyricSettings prefs={prefs} onChange={changePrefs} onClose={() => setSettingsOpen(false)} anchor={settingsButton} /> : null}
        </div>
      </header>

      <div className={`music-full-player__body is-pane-${pane}`}>
        <div className="music-full-player__stage">
          {pane === 'cover' ? (
            <button type="button" className="music-full-player__cover" aria-label="点击封面显示歌词" onClick={() => setPane('lyrics')}>
              <CoverTile track={track} size="large" />
            </button>
          ) : pane === 'lyrics' ? (
            <LyricsPane lyrics={lyrics} position={state.currentTime} prefs={prefs} onSeek={engine.seek} />
          ) : (
            <QueuePane queue={state.queue} queueIds={state.queueIds} queueIndex={state.queueIndex} onPlay={playQueueIndex} resolve={engine.preloadTracks} />
          )}
        </div>

        <section className="music-full-player__info">
          <h2 className="music-full-player__title">{track ? track.title : '未选择音乐'}</h2>
          <p className="music-full-player__artist">
            {track ? artistLabel(track) : '未知艺人'}
            {track?.album?.trim() ? ` · ${track.album.trim()}` : ''}
          </p>
          {track ? (
            <div className="music-full-player__badges">
              {outputBadges(track, transcoding).map((b) => (
                <span key={b.key} className={`badge${b.key === 'output' ? ' badge--accent' : ''}`} title={b.title}>
                  {b.text}
                </span>
              ))}
            </div>
          ) : null}
          <div className="music-full-player__panes" role="group">
            <button type="button" className={`btn btn--compact btn--ghost${pane === 'lyrics' ? ' is-active' : ''}`} aria-pressed={pane === 'lyrics'} onClick={() => setPane(pane === 'lyrics' ? 'cover' : 'lyrics')}>
              <Icon name="lyrics" size={16} />
              {pane === 'lyrics' ? '显示封面' : '显示歌词'}
            </button>
            <button
              type="button"
              className={`btn btn--compact btn--ghost${pane === 'queue' ? ' is-active' : ''}`}
              aria-pressed={pane === 'queue'}
              title={`播放队列 (${state.queueLength})`}
              onClick={() => setPane(pane === 'queue' ? 'cover' : 'queue')}
            >
              <Icon name="queue" size={16} />
              {pane === 'queue' ? '收起队列' : '播放队列'}
            </button>
          </div>
          <PositionSlider state={state} engine={engine} />
          <div className="music-full-player__controls">
            <TransportButtons state={state} engine={engine} large />
            <VolumeControl state={state} engine={engine} />
          </div>
        </section>
      </div>
    </div>
  );
}
