// Buttons and selects both audiobook player screens share.
import { Icon } from '../frame/Icon';
import { useAudiobook, useAudiobookEngine } from './AudiobookPlayerProvider';

export const SPEEDS = [0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3];

export function BookTransport() {
  const engine = useAudiobookEngine();
  const playing = useAudiobook((s) => s.playing);
  const loaded = useAudiobook((s) => s.detail !== null);
  const index = useAudiobook((s) => s.chapterIndex);
  const count = useAudiobook((s) => s.detail?.chapters.length ?? 0);
  return (
    <div className="book-transport">
      <button type="button" className="icon-btn icon-btn--ghost" aria-label="上一章" title="上一章" disabled={!loaded || index <= 0} onClick={() => engine.changeChapter(-1)}>
        <Icon name="previous" size={18} />
      </button>
      <button type="button" className="icon-btn icon-btn--ghost book-transport__jump" aria-label="后退 30 秒" title="后退 30 秒" disabled={!loaded} onClick={() => engine.seekBy(-30)}>
        -30
      </button>
      <button type="button" className="icon-btn icon-btn--primary" aria-label={playing ? '暂停' : '播放'} title={playing ? '暂停' : '播放'} disabled={!loaded} onClick={engine.toggle}>
        <Icon name={playing ? 'pause' : 'play'} size={20} />
      </button>
      <button type="button" className="icon-btn icon-btn--ghost book-transport__jump" aria-label="前进 30 秒" title="前进 30 秒" disabled={!loaded} onClick={() => engine.seekBy(30)}>
        +30
      </button>
      <button type="button" className="icon-btn icon-btn--ghost" aria-label="下一章" title="下一章" disabled={!loaded || index >= count - 1} onClick={() => engine.changeChapter(1)}>
        <Icon name="next" size={18} />
      </button>
    </div>
  );
}

export function SpeedSelect() {
  const engine = useAudiobookEngine();
  const speed = useAudiobook((s) => s.speed);
  const options = SPEEDS.includes(speed) ? SPEEDS : [...SPEEDS, speed].sort((a, b) => a - b);
  return (
    <select className="book-select" aria-label="播放倍速" title="播放倍速" value={speed} onChange={(e) => engine.setSpeed(Number(e.target.value))}>
      {options.map((n) => (
        <option key={n} value={n}>
          {n}x
        </option>
      ))}
    </select>
  );
}

export function VolumeControls({ percent = false }: { percent?: boolean }) {
  const engine = useAudiobookEngine();
  const volume = useAudiobook((s) => s.volume);
  const muted = useAudiobook((s) => s.muted);
  const shown = muted ? 0 : volume;
  return (
    <div className="book-volume">
      <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label={muted ? '取消静音' : '静音'} title={muted ? '取消静音' : '静音'} onClick={() => engine.setMuted(!muted)}>
        <Icon name={muted ? 'volumeOff' : 'volume'} size={18} />
      </button>
      <input type="range" aria-label="音量" min={0} max={1} step={0.01} value={shown} onChange={(e) => engine.setVolume(Number(e.currentTarget.value))} />
      {percent ? <span className="book-volume__pct tabular">{Math.round(shown * 100)}%</span> : null}
    </div>
  );
}
