// Mode, views and sections, with the storage rules for each.
import { useCallback, useMemo, useState } from 'react';
import { readAppMode, readAudiobookView, STORAGE_KEYS, writeText } from './storage';
import type { AppMode, AudiobookView, MusicView, SettingsSection, UiPreferences } from './types';

export function useNavigation(preferences: UiPreferences) {
  const [mode, setModeState] = useState<AppMode>(readAppMode);
  const [musicView, setMusicView] = useState<MusicView>(() => preferences.defaultLandingPage);
  const [audiobookView, setAudiobookState] = useState<AudiobookView>(readAudiobookView);
  // Settings always open on `general` after a page load; the stored section is only a record.
  const [settingsSection, setSectionState] = useState<SettingsSection>('general');

  /** A mode change the user asked for: stored. */
  const setMode = useCallback((m: AppMode) => {
    writeText(STORAGE_KEYS.appMode, m);
    setModeState(m);
  }, []);

  /** A mode change forced by the server's feature switches: not stored. */
  const forceMode = useCallback((m: AppMode) => setModeState(m), []);

  const setAudiobookView = useCallback((v: AudiobookView) => {
    writeText(STORAGE_KEYS.audiobookView, v);
    setAudiobookState(v);
  }, []);

  const setSettingsSection = useCallback((s: SettingsSection) => {
    writeText(STORAGE_KEYS.settingsSection, s);
    if (s === 'about') writeText(STORAGE_KEYS.supportVisited, 'true');
    setSectionState(s);
  }, []);

  // One object per change of the navigation state: the frame passes it on unchanged otherwise.
  return useMemo(
    () => ({
      mode,
      setMode,
      forceMode,
      musicView,
      setMusicView,
      audiobookView,
      setAudiobookView,
      settingsSection,
      setSettingsSection,
    }),
    [mode, setMode, forceMode, musicView, audiobookView, setAudiobookView, settingsSection, setSettingsSection],
  );
}

export type Navigation = ReturnType<typeof useNavigation>;
