// Shown while the session is being restored, and when that failed.
import { assetUrl, BRAND_LOGO } from './assets';
import { Icon } from './Icon';
import './AuthStatusScreen.css';

export function AuthStatusScreen({ error, onRetry }: { error?: string; onRetry(): void }) {
  return (
    <div className="auth-status">
      <div className="auth-status-card glass" role={error ? 'alert' : 'status'}>
        <img src={assetUrl(BRAND_LOGO)} alt="" width={56} height={56} />
        {error ? (
          <>
            <h1><Icon name="alert" /> 无法检查初始化状态</h1>
            <p>{error}</p>
            <button type="button" className="btn btn--primary" onClick={onRetry}>
              <Icon name="refresh" size={18} />
              重试
            </button>
          </>
        ) : (
          <p className="auth-status-checking">
            <span className="spinner" aria-hidden="true" />
            正在检查初始化状态…
          </p>
        )}
      </div>
    </div>
  );
}
