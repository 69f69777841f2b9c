import { useCallback, useEffect, useRef, useState } from 'react';
import type { ApiClient } from '../../api';
import { INITIAL_FEATURES, type AppMode, type MediaFeatures } from '../types';

/** Reads the media switches; a mode the user may not use gives way to settings (not stored). */
export function useMediaFeatures(api: ApiClient, mode: AppMode, libraryCount: number, forceMode: (m: AppMode) => void) {
  const [features, setFeaturesState] = useState<MediaFeatures>(INITIAL_FEATURES);
  const modeRef = useRef(mode);
  modeRef.current = mode;
  const seq = useRef(0);

  const setFeatures = useCallback(
    (f: MediaFeatures) => {
      setFeaturesState(f);
      const m = modeRef.current;
      if ((m === 'music' && !f.music_available) || (m === 'audiobook' && !f.audiobook_available)) forceMode('settings');
    },
    [forceMode],
  );

  const refresh = useCallback(async () => {
    const mine = ++seq.current;
    try {
      const f = await api.mediaFeatureStatus();
      if (mine === seq.current) setFeatures(f);
    } catch {
      if (mine === seq.current) setFeaturesState((old) => ({ ...old, music_available: false, audiobook_available: false }));
    }
  }, [api, setFeatures]);

  useEffect(() => {
    void refresh();
  }, [refresh, mode, libraryCount]);

  useEffect(
    () => () => {
      seq.current += 1;
    },
    [],
  );

  return { features, setFeatures, refresh };
}
