// What the frame hands every screen it mounts, in two parts: services that keep their identity for
// the whole session (a screen that only calls them never re-renders because of the frame), and the
// state that changes (user, libraries, preferences, mode and views, media features).
import { createContext, useContext, useMemo } from 'react';
import type { StoreApi } from 'zustand';
import { useStore } from 'zustand';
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

export interface FrameServices {
  api: ApiClient;
  notify(message: string, tone?: NoticeTone): void;
  setUser(user: User): void;
  /** After a library change: reads the library list again. */
  reloadLibraries(): void;
  setPreferences(p: UiPreferences): void;
  resetPreferences(): void;
  toggleTheme(): void;
  setMode(m: AppMode): void;
  setMusicView(v: MusicView): void;
  setAudiobookView(v: AudiobookView): void;
  setSettingsSection(s: SettingsSection): void;
  /** Runs the health check and reads the library list again (the library browser calls it on every page reload). */
  checkHealth(): void;
  setFeatures(f: MediaFeatures): void;
  refreshFeatures(): void;
  setTrackTotal(n: number): void;
  signOut(): void;
  /** The sidebar badge's number; read it with `useTrackTotal`. */
  trackTotal: StoreApi<{ total: number }>;
}

export interface FrameState {
  user: User;
  libraries: Library[];
  preferences: UiPreferences;
  resolvedTheme: ResolvedTheme;
  mode: AppMode;
  musicView: MusicView;
  audiobookView: AudiobookView;
  settingsSection: SettingsSection;
  features: MediaFeatures;
}

export type FrameValue = FrameServices & FrameState;

export const FrameServicesContext = createContext<FrameServices | null>(null);
export const FrameStateContext = createContext<FrameState | null>(null);

const OUTSIDE = 'must be used inside the signed-in frame';

export function useFrameServices(): FrameServices {
  const value = useContext(FrameServicesContext);
  if (!value) throw new Error(`useFrameServices ${OUTSIDE}`);
  return value;
}

export function useFrameState(): FrameState {
  const value = useContext(FrameStateContext);
  if (!value) throw new Error(`useFrameState ${OUTSIDE}`);
  return value;
}

/** Services and state together: re-renders on every change of the frame's state. */
export function useFrame(): FrameValue {
  const services = useFrameServices();
  const state = useFrameState();
  return useMemo(() => ({ ...services, ...state }), [services, state]);
}

export function useTrackTotal(): number {
  return useStore(useFrameServices().trackTotal, (s) => s.total);
}
