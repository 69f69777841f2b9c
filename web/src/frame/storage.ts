// Browser storage: `tunebarn.` keys; keys of the earlier release (`oakreel.`)
// move to the new name the first time they are read.
import type { AppMode, AudiobookView, UiPreferences } from './types';
import { DEFAULT_PREFERENCES } from './types';

const PREFIX = 'tunebarn.';
const LEGACY_PREFIX = 'oakreel.';

export const STORAGE_KEYS = {
  token: 'tunebarn.auth-token',
  appMode: 'tunebarn.appMode',
  audiobookView: 'tunebarn.audiobook.view',
  settingsSection: 'tunebarn.settings.section',
  preferences: 'tunebarn.ui-preferences.v1',
  supportVisited: 'tunebarn.support.visited',
} as const;

function store(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null; // storage blocked by the browser's privacy settings
  }
}

function legacyName(key: string): string | null {
  return key.startsWith(PREFIX) ? LEGACY_PREFIX + key.slice(PREFIX.length) : null;
}

/** Reads a plain text value, moving an earlier release's key first. */
export function readText(key: string): string | null {
  const s = store();
  if (!s) return null;
  try {
    const legacy = legacyName(key);
    if (legacy) {
      const old = s.getItem(legacy);
      if (old !== null) {
        if (s.getItem(key) === null) s.setItem(key, old);
        s.removeItem(legacy);
      }
    }
    return s.getItem(key);
  } catch {
    return null;
  }
}

export function writeText(key: string, value: string): void {
  try {
    store()?.setItem(key, value);
  } catch {
    // quota or privacy mode: the setting only lives for this page
  }
}

export function removeKey(key: string): void {
  const s = store();
  if (!s) return;
  try {
    s.removeItem(key);
    const legacy = legacyName(key);
    if (legacy) s.removeItem(legacy);
  } catch {
    // nothing to do
  }
}

/** Reads a JSON value; a missing key or broken JSON gives undefined. */
export function readJson(key: string): unknown {
  const text = readText(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function writeJson(key: string, value: unknown): void {
  writeText(key, JSON.stringify(value));
}

// Session token.

export function readToken(): string | null {
  return readText(STORAGE_KEYS.token);
}

export function saveToken(token: string): void {
  writeText(STORAGE_KEYS.token, token);
  try {
    store()?.removeItem('oakreel.auth-token');
  } catch {
    // ignore
  }
}

export function clearToken(): void {
  removeKey(STORAGE_KEYS.token);
}

// Interface preferences: each field is checked on its own.

function pick<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

export function parsePreferences(raw: unknown): UiPreferences {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return { ...DEFAULT_PREFERENCES };
  const r = raw as Record<string, unknown>;
  return {
    theme: pick(r.theme, ['system', 'dark', 'light'], DEFAULT_PREFERENCES.theme),
    density: pick(r.density, ['comfortable', 'compact', 'adaptive'], DEFAULT_PREFERENCES.density),
    reducedMotion: r.reducedMotion === true,
    defaultLandingPage: pick(r.defaultLandingPage, ['discovery', 'library', 'report'], DEFAULT_PREFERENCES.defaultLandingPage),
  };
}

export function readPreferences(): UiPreferences {
  return parsePreferences(readJson(STORAGE_KEYS.preferences));
}

export function writePreferences(p: UiPreferences): void {
  writeJson(STORAGE_KEYS.preferences, p);
}

export function resetPreferences(): UiPreferences {
  removeKey(STORAGE_KEYS.preferences);
  return { ...DEFAULT_PREFERENCES };
}

// Mode and views.

export function readAppMode(): AppMode {
  const v = readText(STORAGE_KEYS.appMode);
  return v === 'audiobook' || v === 'settings' ? v : 'music';
}

export function readAudiobookView(): AudiobookView {
  const v = readText(STORAGE_KEYS.audiobookView);
  return v ? (v as AudiobookView) : 'shelf';
}

export function readSupportVisited(): boolean {
  return readText(STORAGE_KEYS.supportVisited) === 'true';
}

/** Moves a value kept under an earlier key of another shape (the new key wins when both exist). */
export function migrateLegacyKey(key: string, legacyKey: string): void {
  const s = store();
  if (!s) return;
  try {
    const legacy = s.getItem(legacyKey);
    if (legacy === null) return;
    if (s.getItem(key) === null) s.setItem(key, legacy);
    s.removeItem(legacyKey);
  } catch {
    // storage unavailable
  }
}
