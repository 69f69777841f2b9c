// Popover for the simulated word timing switch and the lyric colours.
import { useEffect, useRef, type RefObject } from 'react';
import { Icon } from '../../../frame/Icon';
import { ACTIVE_PRESETS, BASE_PRESETS, type LyricPrefs } from './lyricPrefs';

interface Props {
  prefs: LyricPrefs;
  onChange(prefs: LyricPrefs): void;
  onClose(): void;
  anchor: RefObject<HTMLElement | null>;
}

export function LyricSettings({ prefs, onChange, onClose, anchor }: Props) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      const target = e.target as Node;
      if (ref.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose();
    };
    // Escape closes this popover, not the player beneath it.
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      onClose();
    };
    document.addEventListener('pointerdown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [anchor, onClose]);

  return (
    <div className="lyric-settings glass" ref={ref} role="dialog" aria-label="歌词与逐字设置">
      <header className="lyric-settings__header">
        <strong>歌词与逐字设置</strong>
        <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="关闭设置" title="关闭设置" onClick={onClose}>
          <Icon name="close" size={16} />
        </button>
      </header>
      <label className="lyric-settings__row">
        <span className="lyric-settings__text">
          <strong>模拟逐字歌词</strong>
          <span className="caption">未提供逐字歌词时，按音节智能模拟卡拉OK推进效果</span>
        </span>
        <span className="switch">
          <input
            className="switch__input"
            type="checkbox"
            role="switch"
            aria-label="模拟逐字歌词开关"
            checked={prefs.simulateTiming}
            onChange={(e) => onChange({ ...prefs, simulateTiming: e.currentTarget.checked })}
          />
          <span className="switch__track" aria-hidden="true" />
        </span>
      </label>
      <Swatches title="逐字高亮颜色" presets={ACTIVE_PRESETS} value={prefs.activeColor} onPick={(v) => onChange({ ...prefs, activeColor: v })} />
      <Swatches title="歌词底色（未唱时）" presets={BASE_PRESETS} value={prefs.baseColor} onPick={(v) => onChange({ ...prefs, baseColor: v })} />
    </div>
  );
}

function Swatches(props: { title: string; presets: typeof ACTIVE_PRESETS; value: string; onPick(value: string): void }) {
  return (
    <div className="lyric-settings__group" role="group" aria-label={props.title}>
      <strong className="lyric-settings__group-title">{props.title}</strong>
      <div className="lyric-settings__swatches">
        {props.presets.map((p) => (
          <button
            key={p.label}
            type="button"
            className={`lyric-swatch${p.value === props.value ? ' is-active' : ''}`}
            aria-pressed={p.value === props.value}
            title={p.label}
            onClick={() => props.onPick(p.value)}
          >
            <span className="lyric-swatch__color" style={{ background: p.swatch ?? p.value }} aria-hidden="true" />
            <span className="lyric-swatch__label">{p.label}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
