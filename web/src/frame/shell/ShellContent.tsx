// The content area: the chosen view of the current mode.
import { AboutSettings } from '../../admin/about';
import { LibrariesSettings } from '../../admin/libraries';
import { UsersSettings } from '../../admin/users';
import { AudiobookContent } from '../../audiobooks';
import { DiscoveryView } from '../../music/discovery';
import { MusicLibraryView } from '../../music/library';
import { PlaybackSettingsSection } from '../../music/player';
import { ReportView } from '../../music/reports';
import { AccountSettings } from '../account/AccountSettings';
import { useFrame } from '../FrameContext';
import { GeneralSettingsSection } from '../settings';
import { EmptyView } from './EmptyView';
import { isAdmin, MUSIC_NAV, SETTINGS_NAV, type NavEntry } from './navigation';

function placeholder<T extends string>(entries: NavEntry<T>[], id: T, fallbackTitle: string) {
  const e = entries.find((x) => x.id === id);
  return <EmptyView title={e?.title ?? fallbackTitle} description={e?.description ?? ''} icon={e?.icon ?? 'library'} />;
}

function SettingsContent() {
  const f = useFrame();
  // A section left open by an administrator is not shown to the next, non-administrator user.
  const allowed = isAdmin(f.user) || !SETTINGS_NAV.find((e) => e.id === f.settingsSection)?.adminOnly;
  const section = allowed ? f.settingsSection : 'general';
  let body;
  if (section === 'general') body = <GeneralSettingsSection />;
  else if (section === 'account') body = <AccountSettings />;
  else if (section === 'playback') body = <PlaybackSettingsSection />;
  else if (section === 'music-libraries') body = <LibrariesSettings kind="music" />;
  else if (section === 'audiobook-libraries') body = <LibrariesSettings kind="audiobook" />;
  else if (section === 'users') body = <UsersSettings />;
  else if (section === 'about') body = <AboutSettings />;
  else body = placeholder(SETTINGS_NAV, section, '设置');
  return <div className="settings-content" data-section={section}>{body}</div>;
}

export function ShellContent() {
  const f = useFrame();
  if (f.mode === 'settings') return <SettingsContent />;
  if (f.mode === 'audiobook') return <AudiobookContent view={f.audiobookView} />;
  if (f.musicView === 'library') return <MusicLibraryView />;
  if (f.musicView === 'discovery') return <DiscoveryView />;
  if (f.musicView === 'report') return <ReportView />;
  return placeholder(MUSIC_NAV, f.musicView, '曲目');
}
