// The media switches, from the answer cache; a mode the user may not use gives way to settings
// (not stored).
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { queryKeys } from '../../api';
import type { ApiClient } from '../../api';
import { INITIAL_FEATURES, type AppMode, type MediaFeatures } from '../types';

function forcedAway(mode: AppMode, f: MediaFeatures): boolean {
  return (mode === 'music' && !f.music_available) || (mode === 'audiobook' && !f.audiobook_available);
}

export function useMediaFeatures(api: ApiClient, mode: AppMode, libraryCount: number, forceMode: (m: AppMode) => void) {
  const client = useQueryClient();
  const key = queryKeys.mediaFeatures();
  const { data, status, dataUpdatedAt } = useQuery({ queryKey: key, queryFn: ({ signal }) => api.mediaFeatureStatus({ signal }) });
  // A failed read hides both media modes until the next good one.
  const failed = status === 'error';
  const features = useMemo<MediaFeatures>(
    () => (failed ? { ...(data ?? INITIAL_FEATURES), music_available: false, audiobook_available: false } : (data ?? INITIAL_FEATURES)),
    [failed, data],
  );

  const modeRef = useRef(mode);
  useEffect(() => {
    modeRef.current = mode;
  }, [mode]);

  // Each answer decides once whether the current mode must give way.
  useEffect(() => {
    if (data && dataUpdatedAt > 0 && forcedAway(modeRef.current, data)) forceMode('settings');
  }, [data, dataUpdatedAt, forceMode]);

  const refresh = useCallback(() => client.invalidateQueries({ queryKey: queryKeys.mediaFeatures() }), [client]);

  // Read again whenever the mode or the number of libraries changes (not on the first render).
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    void refresh();
  }, [refresh, mode, libraryCount]);

  /** An answer of the settings switches: taken as the new state at once. */
  const setFeatures = useCallback(
    (f: MediaFeatures) => {
      client.setQueryData(queryKeys.mediaFeatures(), f);
    },
    [client],
  );

  return { features, setFeatures, refresh };
}
