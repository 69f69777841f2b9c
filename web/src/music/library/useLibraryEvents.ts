// Keeps the client in step with the server: library change events and the end of a running scan.
import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import type { ApiClient } from '../../api';
import { afterLibraryChange } from './invalidate';

// Bursts of change events collapse into one refresh after this quiet period.
export const LIBRARY_EVENT_QUIET_MS = 500;
export const SCAN_POLL_MS = 5000;

/** Runs `fire` once after calls to the returned trigger stop for `quietMs`. */
export function coalesce(fire: () => void, quietMs: number) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    trigger() {
      clearTimeout(timer);
      timer = setTimeout(fire, quietMs);
    },
    cancel() {
      clearTimeout(timer);
    },
  };
}

export function useLibraryEvents(api: ApiClient) {
  const client = useQueryClient();

  useEffect(() => {
    const refresh = coalesce(() => void afterLibraryChange(client), LIBRARY_EVENT_QUIET_MS);
    const unsubscribe = api.subscribeLibraryEvents(refresh.trigger);
    return () => {
      refresh.cancel();
      unsubscribe();
    };
  }, [api, client]);

  // After sign-in: follow a scan that is running and show its result when it ends.
  useEffect(() => {
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let sawScan = false;
    const poll = async () => {
      try {
        const status = await api.libraryStatus();
        if (stopped) return;
        if (status.scanning) {
          sawScan = true;
          timer = setTimeout(() => void poll(), SCAN_POLL_MS);
        } else if (sawScan && status.last_scanned_at) {
          void afterLibraryChange(client);
        }
      } catch {
        // Polling ends quietly.
      }
    };
    void poll();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [api, client]);
}
