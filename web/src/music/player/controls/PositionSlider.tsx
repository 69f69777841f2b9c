// The position slider of the player bar and the full player.
import { type CSSProperties, type KeyboardEvent, useEffect, useRef, useState } from 'react';
import type { MusicEngine, PlayerState } from '../engine';
import { formatTime } from '../track';

/** Keys wait this long for the next press before they seek. */
export const KEY_SEEK_QUIET_MS = 400;
const KEY_STEP_S = 5;
const PAGE_STEP_S = 30;

/** "1 分 05 秒": what a screen reader says for a position. */
export function spokenTime(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${Math.floor(whole / 60)} 分 ${String(whole % 60).padStart(2, '0')} 秒`;
}

interface Props {
  state: PlayerState;
  engine: Pick<MusicEngine, 'seek'>;
}

export function PositionSlider({ state, engine }: Props) {
  const duration = state.duration;
  const enabled = Boolean(state.currentTrack) && duration > 0;
  const scrub = useScrub(engine.seek, state.currentTrack?.id ?? null);
  const shownTime = scrub.value ?? state.currentTime;
  const max = duration > 0 ? duration : 0;
  const value = Math.min(Math.max(0, shownTime), max);
  const progress = enabled ? `${(value / duration) * 100}%` : '0%';

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const step: Record<string, number> = { ArrowRight: KEY_STEP_S, ArrowUp: KEY_STEP_S, ArrowLeft: -KEY_STEP_S, ArrowDown: -KEY_STEP_S, PageUp: PAGE_STEP_S, PageDown: -PAGE_STEP_S };
    // Steps add up from the last press even before a render shows it (a held key repeats quickly).
    const base = scrub.pending() ?? value;
    const target = event.key === 'Home' ? 0 : event.key === 'End' ? max : event.key in step ? base + step[event.key] : null;
    if (target === null || !enabled) return;
    event.preventDefault();
    scrub.key(Math.min(Math.max(0, target), max));
  };

  return (
    <div className="player-position">
      <span className="player-time tabular">{formatTime(shownTime)}</span>
      <input
        type="range"
        className="player-position__slider"
        aria-label="播放进度"
        aria-valuetext={`${spokenTime(value)} / ${spokenTime(duration)}`}
        min={0}
        max={max}
        step={0.1}
        value={value}
        disabled={!enabled}
        style={{ '--range-progress': progress } as CSSProperties}
        onPointerDown={scrub.start}
        onKeyDown={onKeyDown}
        onChange={(e) => scrub.move(Number(e.currentTarget.value))}
      />
      <span className="player-time tabular">{formatTime(duration)}</span>
    </div>
  );
}

/**
 * A drag of the position slider seeks once, on release, and a run of key presses once, when the
 * keys stop: a transcoded track asks the server for a new stream on every seek. The shown position
 * follows every step. A click or an assistive tool's value change seeks at once.
 */
function useScrub(seek: (seconds: number) => void, trackId: string | null) {
  const [value, setValue] = useState<number | null>(null);
  const drag = useRef<{ value: number | null } | null>(null);
  const keyed = useRef<{ value: number; trackId: string | null; timer: ReturnType<typeof setTimeout> } | null>(null);
  const seekRef = useRef(seek);
  seekRef.current = seek;
  const trackRef = useRef(trackId);
  trackRef.current = trackId;
  const stopListening = useRef<(() => void) | null>(null);

  const dropKeys = () => {
    if (keyed.current) clearTimeout(keyed.current.timer);
    keyed.current = null;
  };
  const commitKeys = () => {
    const pending = keyed.current;
    dropKeys();
    setValue(null);
    // Keys pressed for the track before are not a seek in this one.
    if (pending && pending.trackId === trackRef.current) seekRef.current(pending.value);
  };
  const commitRef = useRef(commitKeys);
  commitRef.current = commitKeys;

  useEffect(
    () => () => {
      stopListening.current?.();
      // Closing the full player right after the keys still seeks where they went.
      if (keyed.current) commitRef.current();
    },
    [],
  );
  // Another track: what was shown for the last one goes.
  useEffect(() => {
    if (keyed.current && keyed.current.trackId !== trackId) {
      dropKeys();
      setValue(null);
    }
  }, [trackId]);

  const finish = () => {
    stopListening.current?.();
    stopListening.current = null;
    const target = drag.current?.value ?? null;
    drag.current = null;
    setValue(null);
    if (target !== null) seekRef.current(target);
  };
  return {
    value,
    start: () => {
      if (drag.current) return;
      dropKeys();
      drag.current = { value: null };
      // The release may land outside the slider.
      window.addEventListener('pointerup', finish);
      window.addEventListener('pointercancel', finish);
      stopListening.current = () => {
        window.removeEventListener('pointerup', finish);
        window.removeEventListener('pointercancel', finish);
      };
    },
    move: (seconds: number) => {
      if (!drag.current) {
        dropKeys();
        setValue(null);
        seekRef.current(seconds);
        return;
      }
      drag.current.value = seconds;
      setValue(seconds);
    },
    pending: (): number | null => keyed.current?.value ?? null,
    key: (seconds: number) => {
      if (drag.current) return;
      if (keyed.current) clearTimeout(keyed.current.timer);
      keyed.current = { value: seconds, trackId: trackRef.current, timer: setTimeout(() => commitRef.current(), KEY_SEEK_QUIET_MS) };
      setValue(seconds);
    },
  };
}
