// Shared frame types: every screen mounted by the frame codes against these.

export type AppMode = 'music' | 'audiobook' | 'settings';

export type MusicView = 'discovery' | 'library' | 'report' | 'scrape' | 'plugins';

export type AudiobookView =
  | 'shelf'
  | 'folders'
  | 'continue'
  | 'report'
  | 'scrape'
  | 'providers'
  | 'player'
  | 'series'
  | 'detail'
  | 'download';

export type SettingsSection =
  | 'general'
  | 'account'
  | 'playback'
  | 'music-libraries'
  | 'audiobook-libraries'
  | 'users'
  | 'about';

export type ThemePreference = 'system' | 'dark' | 'light';
export type Density = 'comfortable' | 'compact' | 'adaptive';
export type LandingPage = 'discovery' | 'library' | 'report';
export type ResolvedTheme = 'dark' | 'light';

export interface UiPreferences {
  theme: ThemePreference;
  density: Density;
  reducedMotion: boolean;
  defaultLandingPage: LandingPage;
}

export interface MediaFeatures {
  music_enabled: boolean;
  audiobook_enabled: boolean;
  music_available: boolean;
  audiobook_available: boolean;
  user_music_enabled: boolean;
  user_audiobook_enabled: boolean;
}

export type NoticeTone = 'info' | 'success' | 'error';

export interface Notice {
  id: number;
  tone: NoticeTone;
  message: string;
}

export type ServerStatus = 'checking' | 'online' | 'offline';

export const DEFAULT_PREFERENCES: UiPreferences = {
  theme: 'system',
  density: 'comfortable',
  reducedMotion: false,
  defaultLandingPage: 'discovery',
};

export const INITIAL_FEATURES: MediaFeatures = {
  music_enabled: true,
  audiobook_enabled: true,
  music_available: true,
  audiobook_available: false,
  user_music_enabled: true,
  user_audiobook_enabled: true,
};

// The web client's own version, compared with the server's.
export const WEB_VERSION = '0.2.8';
