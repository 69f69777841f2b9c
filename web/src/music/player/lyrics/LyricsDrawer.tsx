// The lyrics drawer: any track's lyrics, following playback when it is the playing track.
import { useCallback, useMemo, useRef } from 'react';
import { describeError } from '../../../api/core/errors';
import { useFrame } from '../../../frame/FrameContext';
import { Icon } from '../../../frame/Icon';
import { Dialog } from '../../../frame/Dialog';
import { CoverTile } from '../../shared/CoverTile';
import { usePlayerContext, usePlayerState } from '../PlayerProvider';
import { albumLabel, artistLabel } from '../track';
import { hasTimedLine } from './parse';
import { currentLineIndex, secondsText } from './timing';
import { useFollowScroll } from './useFollowScroll';
import { useLyrics } from './useLyrics';
import './LyricsDrawer.css';

export function LyricsDrawer() {
  const { ui } = usePlayerContext();
  if (!ui.lyricsTrack) return null;
  return <OpenLyricsDrawer />;
}

function OpenLyricsDrawer() {
  const { api } = useFrame();
  const { engine, ui } = usePlayerContext();
  const state = usePlayerState();
  const track = ui.lyricsTrack!;
  const fetchLyrics = useCallback((id: string) => api.lyrics(id), [api]);
  const lyrics = useLyrics(fetchLyrics, track.id);
  const isPlayingTrack = state.currentTrack?.id === track.id;
  const lines = lyrics.status === 'ready' ? lyrics.lines : null;
  const timed = useMemo(() => (lines ? hasTimedLine(lines) : false), [lines]);
  const active = lines && isPlayingTrack && timed ? currentLineIndex(lines, state.currentTime) : -1;
  const listRef = useRef<HTMLDivElement>(null);
  useFollowScroll(listRef, active, false);
  const closeRef = useRef<HTMLButtonElement>(null);

  return (
    <Dialog onClose={ui.closeLyrics} backdropClass="drawer-backdrop lyrics-drawer-backdrop" panelClass="drawer glass lyrics-drawer" label="歌词" initialFocus={closeRef}>
      <header className="drawer__header">
        <div>
          <p className="eyebrow">歌词</p>
          <h2 className="drawer__title">正在阅读</h2>
        </div>
        <button ref={closeRef} type="button" className="icon-btn icon-btn--ghost" aria-label="关闭歌词" title="关闭歌词" onClick={ui.closeLyrics}>
          <Icon name="close" />
        </button>
      </header>
      <div className="drawer__body lyrics-drawer__body" ref={listRef}>
        <section className="lyrics-hero">
          <CoverTile track={track} size="large" />
          <div className="lyrics-hero__text">
            <strong className="lyrics-hero__title">{track.title}</strong>
            <span className="muted">{artistLabel(track)}</span>
            <span className="muted">{albumLabel(track)}</span>
            {!isPlayingTrack ? (
              <button type="button" className="btn btn--primary btn--compact" onClick={() => engine.playTrack(track)}>
                <Icon name="play" size={16} />
                播放此曲
              </button>
            ) : null}
          </div>
        </section>
        {lyrics.status === 'loading' || lyrics.status === 'idle' ? (
          <div className="empty-state">
            <span className="spinner" aria-hidden="true" />
            <strong className="empty-state__title">正在读取歌词</strong>
            <span className="empty-state__text">支持 UTF-8、GB18030 与 GBK 侧车歌词。</span>
          </div>
        ) : lyrics.status === 'empty' ? (
          <div className="empty-state">
            <strong className="empty-state__title">暂无歌词</strong>
            <span className="empty-state__text">没有找到同名的 .lrc 或 .txt 文件，播放不会受到影响。</span>
          </div>
        ) : lyrics.status === 'error' ? (
          <div className="error-box" role="alert">
            <strong>歌词读取失败</strong>
            <span>{describeError(lyrics.error)}</span>
          </div>
        ) : (
          <div className="lyrics-drawer__lines">
            <p className="lyrics-drawer__meta caption">
              {lyrics.encoding} · {timed ? '同步歌词' : '纯文本歌词'}
            </p>
            {lyrics.lines.map((line, index) =>
              line.time === undefined ? (
                <p key={line.id} className="lyrics-line" data-line-index={index}>
                  {line.text}
                  {line.secondaryText ? <span className="lyrics-line__translation">{line.secondaryText}</span> : null}
                </p>
              ) : (
                <button
                  key={line.id}
                  type="button"
                  data-line-index={index}
                  className={`lyrics-line lyrics-line--timed${index === active ? ' is-active' : ''}`}
                  aria-label={`跳转到 ${secondsText(line.time)} 秒`}
                  aria-current={index === active ? 'true' : undefined}
                  onClick={() => {
                    if (isPlayingTrack) engine.seek(line.time!);
                  }}
                >
                  <span>{line.text}</span>
                  {line.secondaryText ? <span className="lyrics-line__translation">{line.secondaryText}</span> : null}
                </button>
              ),
            )}
          </div>
        )}
      </div>
    </Dialog>
  );
}
