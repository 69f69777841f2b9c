// The transcoding preferences, re-read whenever any screen or tab changes them.
import { useEffect, useState } from 'react';
import { loadTranscodingSettings, TRANSCODING_EVENT, TRANSCODING_KEY, type TranscodingSettings } from './transcoding';

export function useTranscodingSettings(): TranscodingSettings {
  const [settings, setSettings] = useState(loadTranscodingSettings);
  useEffect(() => {
    const reread = () => setSettings(loadTranscodingSettings());
    const onStorage = (e: StorageEvent) => {
      if (e.key === null || e.key === TRANSCODING_KEY) reread();
    };
    window.addEventListener(TRANSCODING_EVENT, reread);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(TRANSCODING_EVENT, reread);
      window.removeEventListener('storage', onStorage);
    };
  }, []);
  return settings;
}
