// The content area: the chosen view of the current mode.
import { MusicLibraryView } from '../../music/library';
import { PlaybackSettingsSection } from '../../music/player';
import { AccountSettings } from '../account/AccountSettings';
import { useFrame } from '../FrameContext';
import { GeneralSettingsSection } from '../settings';
import { EmptyView } from './EmptyView';
import { AUDIOBOOK_NAV, isAdmin, MUSIC_NAV, SETTINGS_NAV, type NavEntry } from './navigation';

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
  else body = placeholder(SETTINGS_NAV, section, '设置');
  return <div className="settings-content" data-section={section}>{body}</div>;
}

export function ShellContent() {
  const f = useFrame();
  if (f.mode === 'settings') return <SettingsContent />;
  if (f.mode === 'audiobook') {
    const view = f.audiobookView;
    if (view === 'player') return <EmptyView title="正在听" description="有声书播放器" icon="play" />;
    if (view === 'series') return <EmptyView title="作品与季卷" description="系列与分卷" icon="library" />;
    if (view === 'download') return <EmptyView title="有声书搜索与下载" description="从插件搜索并下载有声书" icon="download" />;
    return placeholder(AUDIOBOOK_NAV, view, '听书');
  }
  if (f.musicView === 'library') return <MusicLibraryView />;
  return placeholder(MUSIC_NAV, f.musicView, '曲目');
}
