// What the frame hands every screen it mounts.
import { createContext, useContext } from 'react';
import type { ApiClient, Library, User } from '../api';
import type {
  AppMode,
  AudiobookView,
  MediaFeatures,
  MusicView,
  NoticeTone,
  ResolvedTheme,
  SettingsSection,
  UiPreferences,
} from './types';

export interface FrameValue {
  api: ApiClient;
  user: User;
  setUser(user: User): void;
  libraries: Library[];
  libraryRefresh: number;
  reloadLibraries(): void;
  notify(message: string, tone?: NoticeTone): void;
  preferences: UiPreferences;
  setPreferences(p: UiPreferences): void;
  resetPreferences(): void;
  resolvedTheme: ResolvedTheme;
  toggleTheme(): void;
  mode: AppMode;
  setMode(m: AppMode): void;
  musicView: MusicView;
  setMusicView(v: MusicView): void;
  audiobookView: AudiobookView;
  setAudiobookView(v: AudiobookView): void;
  settingsSection: SettingsSection;
  setSettingsSection(s: SettingsSection): void;
  /** Runs the health check and reads the library list again (the library browser calls it on every page reload). */
  checkHealth(): void;
  features: MediaFeatures;
  setFeatures(f: MediaFeatures): void;
  refreshFeatures(): void;
  trackTotal: number;
  setTrackTotal(n: number): void;
  signOut(): void;
}

export const FrameContext = createContext<FrameValue | null>(null);

export function useFrame(): FrameValue {
  const value = useContext(FrameContext);
  if (!value) throw new Error('useFrame must be used inside the signed-in frame');
  return value;
}
