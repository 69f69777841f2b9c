// The signed-in application shell: sidebar, top bar, content, player bars and overlays.
import { useCallback, useEffect, useMemo, useState } from 'react';
import type { ApiClient, User } from '../../api';
import { LyricsDrawer, MusicFullPlayer, MusicPlayerBar, MusicPlayerProvider } from '../../music/player';
import { MusicLibraryOverlays, openQueueSection } from '../../music/library';
import { FrameContext, type FrameValue } from '../FrameContext';
import type { NoticeTone, ResolvedTheme, UiPreferences } from '../types';
import type { Navigation } from '../useNavigation';
import { Sidebar } from './Sidebar';
import { ShellContent } from './ShellContent';
import { TopBar } from './TopBar';
import { useLibraries } from './useLibraries';
import { useMediaFeatures } from './useMediaFeatures';
import { ServerHealthContext, shownOnline, useServerHealth, useServerStatus } from './useServerHealth';
import { VersionWarning } from './VersionWarning';

interface Props {
  api: ApiClient;
  user: User;
  setUser(u: User): void;
  signOut(): void;
  notify(m: string, tone?: NoticeTone): void;
  navigation: Navigation;
  preferences: UiPreferences;
  setPreferences(p: UiPreferences): void;
  resetPreferences(): void;
  resolvedTheme: ResolvedTheme;
  toggleTheme(): void;
  overlays?: React.ReactNode;
}

export function Shell(props: Props) {
  const { api, navigation: nav, notify } = props;
  const health = useServerHealth(api);
  const libs = useLibraries(api, notify);
  const feats = useMediaFeatures(api, nav.mode, libs.libraries.length, nav.forceMode);
  const [trackTotal, setTrackTotal] = useState(0);
  const { reloadLibraries, refreshLibraryList } = libs;

  // The track total badge is known before the library view is first opened.
  useEffect(() => {
    let live = true;
    api.listTracks({ limit: 1, offset: 0 }).then(
      (page) => live && setTrackTotal((n) => (n === 0 ? page.total : n)),
      () => undefined, // the library view reports its own failures
    );
    return () => {
      live = false;
    };
  }, [api]);

  const refreshFeatures = useCallback(() => void feats.refresh(), [feats.refresh]);
  // The library list is read again together with each health check.
  const runHealth = useCallback(() => {
    void health.check();
    void refreshLibraryList();
  }, [health, refreshLibraryList]);

  const value: FrameValue = useMemo(
    () => ({
      api,
      user: props.user,
      setUser: props.setUser,
      libraries: libs.libraries,
      libraryRefresh: libs.libraryRefresh,
      reloadLibraries,
      notify,
      preferences: props.preferences,
      setPreferences: props.setPreferences,
      resetPreferences: props.resetPreferences,
      resolvedTheme: props.resolvedTheme,
      toggleTheme: props.toggleTheme,
      mode: nav.mode,
      setMode: nav.setMode,
      musicView: nav.musicView,
      setMusicView: nav.setMusicView,
      audiobookView: nav.audiobookView,
      setAudiobookView: nav.setAudiobookView,
      settingsSection: nav.settingsSection,
      setSettingsSection: nav.setSettingsSection,
      checkHealth: runHealth,
      features: feats.features,
      setFeatures: feats.setFeatures,
      refreshFeatures,
      trackTotal,
      setTrackTotal,
      signOut: props.signOut,
    }),
    [api, props.user, props.setUser, libs.libraries, libs.libraryRefresh, reloadLibraries, notify, props.preferences,
      props.setPreferences, props.resetPreferences, props.resolvedTheme, props.toggleTheme, nav, runHealth, feats.features, feats.setFeatures, refreshFeatures, trackTotal, props.signOut],
  );

  return (
    <ServerHealthContext.Provider value={health}>
      <FrameContext.Provider value={value}>
        <MusicPlayerProvider onOpenQueue={openQueueSection}>
          <div className={`app-shell mode-${nav.mode}`} data-mode={nav.mode}>
            <Sidebar onModePick={nav.setMode} />
            <main className="app-main">
              <TopBar onSettings={() => nav.setMode('settings')} />
              <ServerVersionWarning />
              <div className="app-content">
                <ShellContent />
              </div>
            </main>
            {nav.mode === 'music' ? (
              <>
                <MusicPlayerBar />
                <MusicFullPlayer />
              </>
            ) : null}
            <LyricsDrawer />
            <MusicLibraryOverlays />
            {props.overlays}
          </div>
        </MusicPlayerProvider>
      </FrameContext.Provider>
    </ServerHealthContext.Provider>
  );
}

function ServerVersionWarning() {
  const health = useServerStatus();
  return shownOnline(health) ? <VersionWarning serverVersion={health.version} /> : null;
}
