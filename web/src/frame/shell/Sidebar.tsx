import { assetUrl, BRAND_LOGO } from '../assets';
import { useFrame, useTrackTotal } from '../FrameContext';
import { reportGuideEvent } from '../guide/guideStore';
import { Icon } from '../Icon';
import type { AppMode } from '../types';
import { AUDIOBOOK_NAV, canScrapeAudiobooks, isAdmin, MUSIC_NAV, SETTINGS_NAV, type NavEntry } from './navigation';

function NavList<T extends string>({ entries, active, onPick, badge }: {
  entries: NavEntry<T>[];
  active(id: T): boolean;
  onPick(id: T): void;
  badge?: (id: T) => string | null;
}) {
  return (
    <nav className="sidebar-nav" aria-label="主导航">
      {entries.map((e) => {
        const on = active(e.id);
        const b = badge?.(e.id) ?? null;
        return (
          <button
            key={e.id}
            type="button"
            className={`nav-item${on ? ' is-active' : ''}`}
            aria-current={on ? 'page' : undefined}
            data-onboarding-target={e.guide}
            title={e.title}
            onClick={() => onPick(e.id)}
          >
            <span className="nav-item__icon"><Icon name={e.icon} /></span>
            <span className="nav-item__text">
              <span className="nav-item__title">{e.title}</span>
              <span className="nav-item__description">{e.description}</span>
            </span>
            {b !== null ? <span className="nav-item__badge">{b}</span> : null}
          </button>
        );
      })}
    </nav>
  );
}

export function Sidebar({ onModePick }: { onModePick(m: AppMode): void }) {
  const f = useFrame();
  const trackTotal = useTrackTotal();
  const admin = isAdmin(f.user);
  const modeButton = (m: AppMode, label: string, title: string, icon: 'music' | 'library' | 'settings', guide?: string) => (
    <button
      type="button"
      className={`mode-switch__button${f.mode === m ? ' is-active' : ''}`}
      aria-label={label}
      title={title}
      aria-pressed={f.mode === m}
      data-onboarding-target={guide}
      onClick={() => {
        if (m === 'settings') reportGuideEvent('settings-opened');
        onModePick(m);
      }}
    >
      <Icon name={icon} size={18} />
      <span>{title}</span>
    </button>
  );

  return (
    <aside className="sidebar">
      <div className="sidebar__brand">
        <img className="sidebar__logo" src={assetUrl(BRAND_LOGO)} alt="" width={44} height={44} />
        <div className="sidebar__brand-text">
          <strong className="sidebar__name">Tunebarn</strong>
          <span className="sidebar__tagline">琴坞 · 私人媒体库</span>
        </div>
      </div>
      <div className="mode-switch" role="group" aria-label="应用区域">
        {f.features.music_available ? modeButton('music', '音乐模式', '音乐', 'music') : null}
        {f.features.audiobook_available ? modeButton('audiobook', '听书模式', '听书', 'library') : null}
        {modeButton('settings', '设置模式', '设置', 'settings', 'settings-mode')}
      </div>
      {f.mode === 'music' ? (
        <NavList
          entries={MUSIC_NAV}
          active={(id) => f.musicView === id}
          onPick={f.setMusicView}
          badge={(id) => (id === 'library' ? String(trackTotal) : null)}
        />
      ) : f.mode === 'audiobook' ? (
        <NavList
          entries={AUDIOBOOK_NAV.filter((e) => e.id !== 'scrape' || canScrapeAudiobooks(f.user, f.libraries))}
          active={(id) => f.audiobookView === id || (id === 'shelf' && (f.audiobookView === 'series' || f.audiobookView === 'detail'))}
          onPick={f.setAudiobookView}
        />
      ) : (
        <NavList
          entries={SETTINGS_NAV.filter((e) => admin || !e.adminOnly)}
          active={(id) => f.settingsSection === id}
          onPick={(s) => {
            f.setSettingsSection(s);
            if (s === 'music-libraries' || s === 'audiobook-libraries') reportGuideEvent('libraries-opened', s === 'music-libraries' ? 'music' : 'audiobook');
          }}
        />
      )}
    </aside>
  );
}
