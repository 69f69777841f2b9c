// One scrape candidate: confidence, field-by-field comparison and apply buttons.
import type { MetadataField, ScrapeCandidate } from '../../../api';
import { padNumber } from '../../shared/format';
import { trackTitle } from '../../shared/labels';
import type { Track } from '../types';
import { COMPARE_LABELS, displayValue } from './fields';
import { applicableFields, confidencePercent } from './scrape';

interface Props {
  track: Track;
  candidate: ScrapeCandidate;
  rank: number;
  selection: MetadataField[];
  applyingThis: boolean;
  applyingAny: boolean;
  onToggle(field: MetadataField, on: boolean): void;
  onApply(fields: MetadataField[]): void;
  onSelectAll(): void;
}

export function CandidateCard({ track, candidate, rank, selection, applyingThis, applyingAny, onToggle, onApply, onSelectAll }: Props) {
  const meta = candidate.metadata;
  const percent = confidencePercent(candidate.confidence);
  const changed = candidate.differences.filter((d) => d.changed).length;
  const applicable = applicableFields(candidate);
  const title = meta.title ?? trackTitle(track);
  const chosen = selection.filter((f) => applicable.includes(f));
  return (
    <article className="scrape-candidate card" aria-label={`候选 ${padNumber(rank)}：${title}`}>
      <header className="scrape-candidate__header">
        <span className="scrape-candidate__rank tabular">{padNumber(rank)}</span>
        <div className="scrape-candidate__titles">
          <strong>{title}</strong>
          <span className="muted">
            {meta.artist ?? '未知艺术家'} · {meta.album ?? '未知专辑'}
          </span>
        </div>
        <span className="badge badge--blue">{candidate.provider}</span>
      </header>
      <div className="scrape-candidate__confidence">
        <span>匹配置信度</span>
        <strong className="tabular">{percent}%</strong>
        <span className="progress" aria-hidden="true">
          <span style={{ width: `${percent}%` }} />
        </span>
      </div>
      <div className="scrape-compare" role="table" aria-label="字段差异">
        <div className="scrape-compare__row scrape-compare__head" role="row">
          <span role="columnheader">字段</span>
          <span role="columnheader">当前值</span>
          <span role="columnheader">候选值</span>
        </div>
        {candidate.differences.map((diff) => {
          const label = COMPARE_LABELS[diff.field];
          const current = displayValue(diff.current);
          const next = displayValue(diff.candidate);
          const empty = diff.candidate == null || diff.candidate === '';
          return (
            <div key={diff.field} className={diff.changed ? 'scrape-compare__row is-changed' : 'scrape-compare__row'} role="row">
              <label role="cell" className="scrape-compare__field">
                <input
                  type="checkbox"
                  aria-label={`选择${label}`}
                  checked={!empty && selection.includes(diff.field)}
                  disabled={applyingAny || empty}
                  onChange={(e) => onToggle(diff.field, e.target.checked)}
                />
                <span>{label}</span>
              </label>
              <span role="cell" title={current.title || undefined}>
                {current.text}
              </span>
              <span role="cell" title={next.title || undefined}>
                {next.text}
              </span>
            </div>
          );
        })}
      </div>
      <footer className="scrape-candidate__footer">
        <span className="muted">{changed > 0 ? `${changed} 个字段将被更新` : '候选与当前元数据一致'}</span>
        <div className="btn-row">
          <button type="button" className="btn btn--compact btn--ghost" disabled={applyingAny || applicable.length === 0} onClick={onSelectAll}>
            全选字段
          </button>
          <button type="button" className="btn btn--compact btn--ghost" disabled={applyingAny || applicable.length === 0} onClick={() => onApply(applicable)}>
            全选并应用
          </button>
          <button type="button" className="btn btn--compact btn--primary" disabled={applyingAny || chosen.length === 0} onClick={() => onApply(chosen)}>
            {applyingThis && <span className="spinner" aria-hidden="true" />}
            应用候选
          </button>
        </div>
      </footer>
    </article>
  );
}
