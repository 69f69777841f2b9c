// Building blocks of a yearly report page: header, statistic cards, titled panels.
import { useId, type ReactNode } from 'react';
import { Icon, type IconName } from '../../frame/Icon';

export function ReportHeader({
  eyebrow = 'LISTENING REPORT',
  title,
  loading,
  onRefresh,
  children,
}: {
  eyebrow?: string;
  title: string;
  loading: boolean;
  onRefresh(): void;
  children?: ReactNode;
}) {
  return (
    <header className="page-heading report-header">
      <div className="page-heading__text">
        <p className="eyebrow">{eyebrow}</p>
        <h2 className="page-title">{title}</h2>
      </div>
      <div className="btn-row report-header__actions">
        {children}
        <button type="button" className="btn btn--compact" onClick={onRefresh} disabled={loading}>
          <Icon name="refresh" size={16} className={loading ? 'is-spinning' : undefined} />
          刷新报告
        </button>
      </div>
    </header>
  );
}

export interface StatCard {
  label: string;
  value: string;
  icon?: IconName;
  featured?: boolean;
}

export function StatCards({ label, cards }: { label: string; cards: readonly StatCard[] }) {
  return (
    <ul className="report-stats" aria-label={label}>
      {cards.map((card) => (
        <li key={card.label} className={`report-stat${card.featured ? ' report-stat--featured' : ''}`}>
          {card.icon && (
            <span className="report-stat__icon" aria-hidden="true">
              <Icon name={card.icon} size={18} />
            </span>
          )}
          <span className="report-stat__label">{card.label}</span>
          <strong className="report-stat__value tabular">{card.value}</strong>
        </li>
      ))}
    </ul>
  );
}

export function ReportPanel({ title, count, children }: { title: string; count?: string; children: ReactNode }) {
  const headingId = useId();
  return (
    <section className="card report-panel" aria-labelledby={headingId}>
      <header className="report-panel__header">
        <h3 id={headingId} className="section-title">{title}</h3>
        {count !== undefined && <span className="badge">{count}</span>}
      </header>
      {children}
    </section>
  );
}

export function ReportSkeleton({ label, bars }: { label: string; bars: number }) {
  return (
    <div className="report-skeleton" role="status" aria-label={label}>
      {Array.from({ length: bars }, (_, i) => <span key={i} className="skeleton report-skeleton__bar" />)}
    </div>
  );
}
