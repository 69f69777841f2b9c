import { Icon } from './Icon';
import type { ResolvedTheme } from './types';

export function ThemeButton({ theme, onToggle, className }: { theme: ResolvedTheme; onToggle(): void; className?: string }) {
  const dark = theme === 'dark';
  return (
    <button
      type="button"
      className={`icon-btn theme-button${className ? ` ${className}` : ''}`}
      aria-label={dark ? '切换到浅色模式' : '切换到深色模式'}
      title={dark ? '浅色模式' : '深色模式'}
      aria-pressed={dark}
      onClick={onToggle}
    >
      <Icon name={dark ? 'sun' : 'moon'} />
    </button>
  );
}
