// Skip settings for the current book: intro and outro seconds, the first chapter's intro, and
// whether the choice also becomes this browser's default.
import { useId, useState } from 'react';
import { Dialog } from '../frame/Dialog';
import { useAudiobookEngine } from './AudiobookPlayerProvider';
import { clampSkipSeconds } from './geometry';

const CHIPS = [0, 15, 30, 45, 60, 90];

function SkipField({ label, value, onChange }: { label: string; value: number; onChange(n: number): void }) {
  const id = useId();
  const [text, setText] = useState(String(value));
  const set = (n: number) => {
    onChange(n);
    setText(String(n));
  };
  return (
    <fieldset className="skip-field">
      <legend>
        {label}：<strong>{value > 0 ? `${value} 秒` : '不跳过'}</strong>
      </legend>
      <div className="skip-field__chips">
        {CHIPS.map((n) => (
          <button key={n} type="button" className={`chip${n === value ? ' is-active' : ''}`} aria-pressed={n === value} onClick={() => set(n)}>
            {n === 0 ? '不跳过' : `${n}秒`}
          </button>
        ))}
      </div>
      <label htmlFor={id} className="skip-field__custom">
        自定义秒数：
        <input
          id={id}
          type="text"
          inputMode="numeric"
          value={text}
          onChange={(e) => {
            setText(e.target.value);
            onChange(clampSkipSeconds(e.target.value));
          }}
          onBlur={() => setText(String(clampSkipSeconds(text)))}
        />
        秒
      </label>
    </fieldset>
  );
}

export function SkipDialog({ onClose }: { onClose(): void }) {
  const engine = useAudiobookEngine();
  const titleId = useId();
  const [initial] = useState(() => engine.getState().activeSkipRules);
  const [intro, setIntro] = useState(Math.round(initial.introSeconds));
  const [outro, setOutro] = useState(Math.round(initial.outroSeconds));
  const [keepFirst, setKeepFirst] = useState(initial.keepFirstIntro);
  const [asDefault, setAsDefault] = useState(false);
  const [saving, setSaving] = useState(false);

  const save = async () => {
    setSaving(true);
    await engine.updatePlaybackRules(
      { intro_skip_ms: Math.round(intro * 1000), outro_skip_ms: Math.round(outro * 1000), keep_first_intro: keepFirst },
      asDefault,
    );
    setSaving(false);
    onClose();
  };

  return (
    <Dialog onClose={onClose} backdropClass="dialog-backdrop" panelClass="dialog skip-dialog" labelledBy={titleId} backdropLabel="关闭">
      <header className="dialog__header">
        <div>
          <h2 id={titleId} className="dialog__title">跳过片头片尾设置</h2>
          <p className="muted">自定义当前书籍切章时自动跳过的秒数与偏好</p>
        </div>
        <button type="button" className="icon-btn icon-btn--ghost" aria-label="关闭" onClick={onClose}>
          ×
        </button>
      </header>
      <div className="dialog__body skip-dialog__body">
      <SkipField label="片头跳过时长" value={intro} onChange={setIntro} />
      <SkipField label="片尾跳过时长" value={outro} onChange={setOutro} />
      <label className="check-row">
        <input type="checkbox" checked={keepFirst} onChange={(e) => setKeepFirst(e.target.checked)} />
        保留首章片头（第 1 章不跳过片头，保留引子与序言）
      </label>
      <label className="check-row">
        <input type="checkbox" checked={asDefault} onChange={(e) => setAsDefault(e.target.checked)} />
        同时设为全局默认偏好（对以后播放的新书生效）
      </label>
      </div>
      <footer className="dialog__footer">
        <button type="button" className="btn" onClick={onClose}>
          取消
        </button>
        <button type="button" className="btn btn--primary" disabled={saving} onClick={() => void save()}>
          {saving ? '保存中...' : '保存设置'}
        </button>
      </footer>
    </Dialog>
  );
}
