import { Icon } from './Icon';
import type { Notice } from './types';

export function NoticeView({ notice, onClose }: { notice: Notice | null; onClose(): void }) {
  if (!notice) return null;
  return (
    <div
      key={notice.id}
      className={`notice notice--${notice.tone}`}
      role={notice.tone === 'error' ? 'alert' : 'status'}
      data-tone={notice.tone}
    >
      <span className="notice__icon">
        <Icon name={notice.tone === 'error' ? 'alert' : 'check'} size={16} />
      </span>
      <span className="notice__message">{notice.message}</span>
      <button type="button" className="icon-btn icon-btn--ghost notice__close" aria-label="关闭提示" title="关闭提示" onClick={onClose}>
        <Icon name="close" size={16} />
      </button>
    </div>
  );
}
