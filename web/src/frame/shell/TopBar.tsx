import { useFrame } from '../FrameContext';
import { Icon } from '../Icon';
import { ThemeButton } from '../ThemeButton';
import { topBarTitle } from './navigation';
import { shownOnline, useServerStatus } from './useServerHealth';

export function TopBar({ onSettings }: { onSettings(): void }) {
  const f = useFrame();
  const [title, subtitle] = topBarTitle(f.mode, f.musicView, f.audiobookView);
  const name = f.user.display_name || f.user.username || '管理员';
  const online = shownOnline(useServerStatus());
  return (
    <header className="topbar">
      <div className="topbar__titles">
        <h1 className="topbar__title">{title}</h1>
        <p className="topbar__subtitle">{subtitle}</p>
      </div>
      <div className="topbar__actions">
        <button type="button" className="account-chip" aria-label="账户与服务状态" title="退出登录" onClick={f.signOut}>
          <span className={`status-dot${online ? ' is-online' : ''}`} aria-hidden="true" />
          <span className="account-chip__name">{name}</span>
          <Icon name="chevron" size={16} className="account-chip__chevron" />
        </button>
        <ThemeButton theme={f.resolvedTheme} onToggle={f.toggleTheme} />
        <button type="button" className="icon-btn topbar__settings" aria-label="设置" title="设置" onClick={onSettings}>
          <Icon name="settings" />
        </button>
      </div>
    </header>
  );
}
