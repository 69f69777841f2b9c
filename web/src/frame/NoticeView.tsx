import { Icon } from './Icon';
import type { Notice } from './types';

/**
 * The notice area. Its live region stays in the page while no notice shows: a screen reader only
 * announces what changes inside a region it already knows.
 */
export function NoticeView({ notice, onClose }: { notice: Notice | null; onClose(): void }) {
  return (
    <div className="notice-region" aria-live="polite">
      {notice ? (
        <div key={notice.id} className={`notice notice--${notice.tone}`} role={notice.tone === 'error' ? 'alert' : 'status'} data-tone={notice.tone}>
          <span className="notice__icon">
            <Icon name={notice.tone === 'error' ? 'alert' : 'check'} size={16} />
          </span>
          <span className="notice__message">{notice.message}</span>
          <button type="button" className="icon-btn icon-btn--ghost notice__close" aria-label="关闭提示" title="关闭提示" onClick={onClose}>
            <Icon name="close" size={16} />
          </button>
        </div>
      ) : null}
    </div>
  );
}
