import { Icon, type IconName } from '../Icon';

/** The place of a screen that this build does not have yet. */
export function EmptyView({ title, description, icon }: { title: string; description: string; icon: IconName }) {
  return (
    <section className="view-placeholder" aria-label={title}>
      <header className="page-heading">
        <div>
          <p className="eyebrow">{description}</p>
          <h2 className="page-title">{title}</h2>
        </div>
      </header>
      <div className="empty-state">
        <span className="empty-state__icon"><Icon name={icon} size={26} /></span>
        <p className="empty-state__title">{title}尚未开放</p>
        <p className="empty-state__text">此功能将在后续版本中提供。</p>
      </div>
    </section>
  );
}
