// The heading block of a library section: eyebrow, title, description, count and actions.
import type { ReactNode } from 'react';

interface Props {
  id: string;
  eyebrow: string;
  title: string;
  description?: string;
  count?: string;
  children?: ReactNode;
}

export function SectionHeader({ id, eyebrow, title, description, count, children }: Props) {
  return (
    <header className="library-section__header section-head">
      <div className="section-head__text">
        <p className="eyebrow">{eyebrow}</p>
        <h2 id={id} className="section-title">
          {title}
        </h2>
        {description ? <p className="section-head__description muted">{description}</p> : null}
      </div>
      <div className="section-head__side">
        {count !== undefined ? <span className="badge tabular library-section__count">{count}</span> : null}
        {children}
      </div>
    </header>
  );
}

export function EmptySection({ title, text }: { title: string; text: string }) {
  return (
    <div className="empty-state">
      <strong className="empty-state__title">{title}</strong>
      <p className="empty-state__text">{text}</p>
    </div>
  );
}

export function SectionSkeleton({ label }: { label: string }) {
  return (
    <div className="library-skeleton section-skeleton" role="status" aria-label={label}>
      {Array.from({ length: 6 }, (_, i) => (
        <span key={i} className="skeleton" />
      ))}
    </div>
  );
}

export function SectionError({ title, message, onRetry }: { title: string; message: string; onRetry(): void }) {
  return (
    <div className="error-box library-state" role="alert">
      <strong>{title}</strong>
      <span>{message}</span>
      <button type="button" className="btn btn--compact" onClick={onRetry}>
        重试
      </button>
    </div>
  );
}
