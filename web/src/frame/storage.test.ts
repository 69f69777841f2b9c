import { beforeEach, describe, expect, it } from 'vitest';
import {
  clearToken,
  parsePreferences,
  readAppMode,
  readAudiobookView,
  readPreferences,
  readText,
  readToken,
  resetPreferences,
  saveToken,
  STORAGE_KEYS,
  writePreferences,
} from './storage';
import { DEFAULT_PREFERENCES } from './types';

beforeEach(() => localStorage.clear());

describe('session token storage', () => {
  it.each([
    { name: 'only the legacy key: moved', legacy: 'old', current: null, read: 'old' },
    { name: 'both keys: the new one wins, legacy dropped', legacy: 'old', current: 'new', read: 'new' },
    { name: 'only the new key', legacy: null, current: 'new', read: 'new' },
    { name: 'neither', legacy: null, current: null, read: null },
  ])('$name', ({ legacy, current, read }) => {
    if (legacy !== null) localStorage.setItem('oakreel.auth-token', legacy);
    if (current !== null) localStorage.setItem('tunebarn.auth-token', current);
    expect(readToken()).toBe(read);
    expect(localStorage.getItem('oakreel.auth-token')).toBeNull();
    expect(localStorage.getItem('tunebarn.auth-token')).toBe(read);
  });

  it('save drops the legacy key and clear drops both', () => {
    localStorage.setItem('oakreel.auth-token', 'old');
    saveToken('fresh');
    expect(localStorage.getItem('oakreel.auth-token')).toBeNull();
    expect(localStorage.getItem('tunebarn.auth-token')).toBe('fresh');
    localStorage.setItem('oakreel.auth-token', 'old');
    clearToken();
    expect(localStorage.getItem('oakreel.auth-token')).toBeNull();
    expect(localStorage.getItem('tunebarn.auth-token')).toBeNull();
  });

  it('moves any earlier key on first read', () => {
    localStorage.setItem('oakreel.appMode', 'audiobook');
    expect(readText(STORAGE_KEYS.appMode)).toBe('audiobook');
    expect(localStorage.getItem('tunebarn.appMode')).toBe('audiobook');
    expect(localStorage.getItem('oakreel.appMode')).toBeNull();
  });
});

describe('interface preferences', () => {
  it.each([
    { name: 'missing key', stored: null, want: DEFAULT_PREFERENCES },
    { name: 'broken JSON', stored: '{theme:', want: DEFAULT_PREFERENCES },
    { name: 'not an object', stored: '"dark"', want: DEFAULT_PREFERENCES },
    { name: 'an array', stored: '[1,2]', want: DEFAULT_PREFERENCES },
    {
      name: 'all valid',
      stored: '{"theme":"light","density":"compact","reducedMotion":true,"defaultLandingPage":"report"}',
      want: { theme: 'light', density: 'compact', reducedMotion: true, defaultLandingPage: 'report' },
    },
    {
      name: 'each invalid field falls back alone',
      stored: '{"theme":"blue","density":"adaptive","reducedMotion":"true","defaultLandingPage":"plugins"}',
      want: { theme: 'system', density: 'adaptive', reducedMotion: false, defaultLandingPage: 'discovery' },
    },
    { name: 'reduced motion only when exactly true', stored: '{"reducedMotion":1}', want: DEFAULT_PREFERENCES },
  ])('reads $name', ({ stored, want }) => {
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.preferences, stored);
    expect(readPreferences()).toEqual(want);
  });

  it('writes the whole record and reset deletes the key', () => {
    const p = { ...DEFAULT_PREFERENCES, theme: 'dark' as const };
    writePreferences(p);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.preferences)!)).toEqual(p);
    expect(resetPreferences()).toEqual(DEFAULT_PREFERENCES);
    expect(localStorage.getItem(STORAGE_KEYS.preferences)).toBeNull();
  });

  it('parses a record without touching storage', () => {
    expect(parsePreferences({ theme: 'dark' }).theme).toBe('dark');
  });
});

describe('mode and view keys', () => {
  it.each([
    { stored: null, want: 'music' },
    { stored: 'audiobook', want: 'audiobook' },
    { stored: 'settings', want: 'settings' },
    { stored: 'music', want: 'music' },
    { stored: 'garbage', want: 'music' },
  ])('mode $stored reads as $want', ({ stored, want }) => {
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.appMode, stored);
    expect(readAppMode()).toBe(want);
  });

  it.each([
    { stored: null, want: 'shelf' },
    { stored: '', want: 'shelf' },
    { stored: 'continue', want: 'continue' },
    { stored: 'series', want: 'series' },
  ])('audiobook view $stored reads as $want', ({ stored, want }) => {
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.audiobookView, stored);
    expect(readAudiobookView()).toBe(want);
  });
});
