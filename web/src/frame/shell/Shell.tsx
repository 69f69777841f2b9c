// The signed-in application shell: sidebar, top bar, content, player bars and overlays.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useState } from 'react';
import { createStore } from 'zustand';
import { queryKeys, type ApiClient, type User } from '../../api';
import { LyricsDrawer, MusicFullPlayer, MusicPlayerBar, MusicPlayerProvider, PlayerExtensionsContext } from '../../music/player';
import { MusicLibraryOverlays, openQueueSection } from '../../music/library';
import { CollectionsHost, collectionsPlayerExtensions } from '../../music/collections';
import { AudiobookPlayerBar, AudiobookPlayerProvider } from '../../audiobooks';
import { FrameServicesContext, FrameStateContext, type FrameServices, type FrameState } from '../FrameContext';
import type { NoticeTone, ResolvedTheme, UiPreferences } from '../types';
import type { Navigation } from '../useNavigation';
import { FirstRunGuide } from '../guide';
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
  const { api, navigation: nav, notify, setUser, setPreferences, resetPreferences, toggleTheme, signOut } = props;
  const client = useQueryClient();
  const health = useServerHealth(api);
  const libraries = useLibraries(api, notify);
  const feats = useMediaFeatures(api, nav.mode, libraries.length, nav.forceMode);
  const [trackTotal] = useState(() => createStore<{ total: number }>()(() => ({ total: 0 })));

  // The track total badge is known before the library view is first opened.
  const { data: firstTotal } = useQuery({
    queryKey: queryKeys.trackCountAtStart(),
    queryFn: async ({ signal }) => (await api.listTracks({ limit: 1, offset: 0, signal })).total,
    staleTime: Infinity,
  });
  useEffect(() => {
    if (firstTotal !== undefined && trackTotal.getState().total === 0) trackTotal.setState({ total: firstTotal });
  }, [firstTotal, trackTotal]);

  const { setMode, setMusicView, setAudiobookView, setSettingsSection } = nav;
  const { setFeatures, refresh: refreshFeatures } = feats;
  const services: FrameServices = useMemo(() => {
    const readLibraries = () => void client.invalidateQueries({ queryKey: queryKeys.libraries() });
    return {
      api,
      notify,
      setUser,
      reloadLibraries: readLibraries,
      setPreferences,
      resetPreferences,
      toggleTheme,
      setMode,
      setMusicView,
      setAudiobookView,
      setSettingsSection,
      // The library list is read again together with each health check.
      checkHealth: () => {
        void health.check();
        readLibraries();
      },
      setFeatures,
      refreshFeatures: () => void refreshFeatures(),
      setTrackTotal: (total: number) => trackTotal.setState({ total }),
      signOut,
      trackTotal,
    };
  }, [api, client, notify, setUser, setPreferences, resetPreferences, toggleTheme, setMode, setMusicView, setAudiobookView,
    setSettingsSection, health, setFeatures, refreshFeatures, signOut, trackTotal]);

  const state: FrameState = useMemo(
    () => ({
      user: props.user,
      libraries,
      preferences: props.preferences,
      resolvedTheme: props.resolvedTheme,
      mode: nav.mode,
      musicView: nav.musicView,
      audiobookView: nav.audiobookView,
      settingsSection: nav.settingsSection,
      features: feats.features,
    }),
    [props.user, libraries, props.preferences, props.resolvedTheme, nav.mode, nav.musicView, nav.audiobookView, nav.settingsSection, feats.features],
  );

  return (
    <ServerHealthContext.Provider value={health}>
      <FrameServicesContext.Provider value={services}>
        <FrameStateContext.Provider value={state}>
          <CollectionsHost />
          <PlayerExtensionsContext.Provider value={collectionsPlayerExtensions}>
          <MusicPlayerProvider onOpenQueue={openQueueSection}>
            <AudiobookPlayerProvider>
            <div className={`app-shell mode-${nav.mode}`} data-mode={nav.mode}>
              <Sidebar onModePick={setMode} />
              <main className="app-main">
                <TopBar onSettings={() => setMode('settings')} />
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
              {nav.mode === 'audiobook' && nav.audiobookView !== 'player' ? <AudiobookPlayerBar /> : null}
              <LyricsDrawer />
              <MusicLibraryOverlays />
              {props.overlays}
              <FirstRunGuide />
            </div>
            </AudiobookPlayerProvider>
          </MusicPlayerProvider>
          </PlayerExtensionsContext.Provider>
        </FrameStateContext.Provider>
      </FrameServicesContext.Provider>
    </ServerHealthContext.Provider>
  );
}

function ServerVersionWarning() {
  const health = useServerStatus();
  return shownOnline(health) ? <VersionWarning serverVersion={health.version} /> : null;
}
