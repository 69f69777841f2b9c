// The chapter position slider: a drag or a run of keys previews, and seeks once when it ends.
import { type CSSProperties, type KeyboardEvent, useEffect, useRef, useState } from 'react';
import { spokenTime } from '../music/player/controls/PositionSlider';
import { useAudiobook, useAudiobookEngine } from './AudiobookPlayerProvider';
import { clock } from './works';

const SCRUB_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown']);
const COMMIT_KEYS = new Set([...SCRUB_KEYS, 'Enter', ' ']);
const STEP: Record<string, number> = { ArrowRight: 5, ArrowUp: 5, ArrowLeft: -5, ArrowDown: -5, PageUp: 30, PageDown: -30 };

/** What the slider shows after a commit: the committed value until the player comes near it. */
export function shownValue(player: number, held: number | null): number {
  return held !== null && Math.abs(player - held) > 0.35 ? held : player;
}

export function ChapterSlider({ markers = false }: { markers?: boolean }) {
  const engine = useAudiobookEngine();
  const position = useAudiobook((s) => s.chapterPosition);
  const chapterDuration = useAudiobook((s) => s.chapterDuration);
  const fallback = useAudiobook((s) => s.chapter?.track.duration_seconds ?? 0);
  const loaded = useAudiobook((s) => s.detail !== null);
  const intro = useAudiobook((s) => s.effectiveIntroSkip);
  const outro = useAudiobook((s) => s.effectiveOutroSkip);
  const chapterKey = useAudiobook((s) => `${s.detail?.book.id ?? ''}#${s.chapterIndex}`);
  const length = chapterDuration > 0 ? chapterDuration : fallback > 0 ? fallback : 1;
  const max = Math.max(1, length);

  const [preview, setPreview] = useState<number | null>(null);
  const [held, setHeld] = useState<number | null>(null);
  const scrubbing = useRef<{ before: number; value: number } | null>(null);
  const stopWindow = useRef<(() => void) | null>(null);

  // Another chapter: nothing of the last one stays shown.
  useEffect(() => {
    setHeld(null);
    setPreview(null);
  }, [chapterKey]);
  useEffect(() => {
    if (held !== null && Math.abs(position - held) <= 0.35) setHeld(null);
  }, [position, held]);
  useEffect(() => () => stopWindow.current?.(), []);

  const begin = (value: number) => {
    if (scrubbing.current) return;
    scrubbing.current = { before: position, value };
    engine.beginScrub();
  };
  const move = (value: number) => {
    const v = Math.min(max, Math.max(0, value));
    if (!scrubbing.current) begin(v);
    scrubbing.current!.value = v;
    setPreview(v);
    engine.previewScrub(v);
  };
  const commit = () => {
    stopWindow.current?.();
    stopWindow.current = null;
    const s = scrubbing.current;
    if (!s) return;
    scrubbing.current = null;
    setPreview(null);
    setHeld(s.value);
    engine.commitScrub(s.value);
  };
  const cancel = () => {
    stopWindow.current?.();
    stopWindow.current = null;
    scrubbing.current = null;
    setPreview(null);
    engine.commitScrub(Number.NaN);
  };

  const onPointerDown = () => {
    begin(shown);
    // The release may land outside the slider.
    const up = () => commit();
    const cancelled = () => cancel();
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancelled);
    stopWindow.current?.();
    stopWindow.current = () => {
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancelled);
    };
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (!SCRUB_KEYS.has(e.key)) return;
    e.preventDefault();
    const base = scrubbing.current?.value ?? shown;
    const target = e.key === 'Home' ? 0 : e.key === 'End' ? max : base + (STEP[e.key] ?? 0);
    move(target);
  };
  const onKeyUp = (e: KeyboardEvent<HTMLInputElement>) => {
    if (COMMIT_KEYS.has(e.key)) commit();
  };

  const shown = preview ?? shownValue(position, held);
  const value = Math.min(max, Math.max(0, shown));
  const pct = (n: number) => `${Math.min(100, (n / max) * 100)}%`;
  return (
    <div className="chapter-slider">
      <span className="chapter-slider__time tabular">{clock(value)}</span>
      <span className="chapter-slider__track">
        {markers && intro > 0 ? <span className="chapter-slider__marker is-intro" style={{ left: 0, width: pct(intro) }} title={`片头跳过 ${Math.round(intro)} 秒`} /> : null}
        {markers && outro > 0 ? <span className="chapter-slider__marker is-outro" style={{ right: 0, width: pct(outro) }} title={`片尾跳过 ${Math.round(outro)} 秒`} /> : null}
        <input
          type="range"
          aria-label="章节播放进度"
          aria-valuetext={`${spokenTime(value)} / ${spokenTime(length)}`}
          min={0}
          max={max}
          step={0.1}
          value={value}
          disabled={!loaded}
          style={{ '--range-progress': pct(value) } as CSSProperties}
          onPointerDown={onPointerDown}
          onChange={(e) => move(Number(e.currentTarget.value))}
          onKeyDown={onKeyDown}
          onKeyUp={onKeyUp}
          onBlur={commit}
        />
      </span>
      <span className="chapter-slider__time tabular">{clock(length)}</span>
    </div>
  );
}
