import { useId, useState } from 'react';
import type { MediaKind } from '../../api';
import { PROCESSING_CONCURRENCY_MAX, PROCESSING_CONCURRENCY_MIN } from '../../api';
import type { Parallelism } from './useParallelism';

/** The number field and its save button; the scan card's editor and the parallelism card's differ in words. */
export function ParallelismEditor({ p, kind, variant }: { p: Parallelism; kind: MediaKind; variant: 'scan' | 'card' }) {
  const id = useId();
  const [text, setText] = useState<string | null>(null);
  if (!p.record) {
    return (
      <div className="parallel-editor is-empty">
        {p.loading ? <p className="loading-line">{variant === 'scan' ? '正在读取设置…' : '正在读取入库并行度设置…'}</p>
          : <p className="inline-error">{variant === 'scan' ? `无法读取入库并行度设置：${p.error}` : p.error}</p>}
        {!p.loading ? <button type="button" className="btn btn--compact" onClick={p.retry}>重试</button> : null}
        {variant === 'scan' ? <button type="button" className="btn btn--compact" disabled>保存设置</button> : null}
      </div>
    );
  }
  const shown = text ?? String(p.held ?? '');
  return (
    <div className="parallel-editor" data-onboarding-scope>
      {variant === 'scan' ? <p className="parallel-editor__title">统一处理并行度</p> : null}
      <label className="field parallel-editor__field" htmlFor={id}>
        <span className="field__label">并行任务数</span>
        <input
          id={id}
          className="input input--compact"
          type="number"
          min={PROCESSING_CONCURRENCY_MIN}
          max={PROCESSING_CONCURRENCY_MAX}
          step={1}
          value={shown}
          onChange={(e) => {
            setText(e.target.value);
            p.change(e.target.value);
          }}
          onBlur={() => setText(null)}
        />
      </label>
      <button
        type="button"
        className="btn btn--compact btn--primary"
        disabled={p.saving}
        data-onboarding-target={variant === 'card' ? `parallel-${kind}` : undefined}
        onClick={() => {
          setText(null);
          void p.submit();
        }}
      >
        {p.saving ? '保存中…' : variant === 'scan' ? '保存设置' : '保存处理并行度'}
      </button>
      {p.error ? <p className="inline-error parallel-editor__error">{p.error}</p> : null}
    </div>
  );
}
