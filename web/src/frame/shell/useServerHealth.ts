// Server health as a small store: the check runs on every library page change, and
// only the status dot and the version warning should re-render when it reports.
import { createContext, useContext, useEffect, useMemo, useSyncExternalStore } from 'react';
import type { ApiClient } from '../../api';
import type { ServerStatus } from '../types';

export interface ServerHealth {
  status: ServerStatus;
  version: string | null;
}

export interface ServerHealthStore {
  get(): ServerHealth;
  subscribe(listener: () => void): () => void;
  check(): Promise<void>;
  /** Answers from checks still running are ignored from here on. */
  cancel(): void;
}

export function createServerHealthStore(api: ApiClient): ServerHealthStore {
  let state: ServerHealth = { status: 'checking', version: null };
  let seq = 0;
  const listeners = new Set<() => void>();
  const set = (next: ServerHealth) => {
    if (next.status === state.status && next.version === state.version) return;
    state = next;
    for (const l of listeners) l();
  };
  return {
    get: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async check() {
      const mine = ++seq;
      set({ status: 'checking', version: state.version });
      try {
        const h = await api.health();
        if (mine !== seq) return;
        const ok = h.status === 'ok';
        set({ status: ok ? 'online' : 'offline', version: ok ? (h.version ?? null) : null });
      } catch {
        if (mine === seq) set({ status: 'offline', version: null });
      }
    },
    cancel() {
      seq += 1;
    },
  };
}

/** One store per API client, checked once when the shell mounts. */
export function useServerHealth(api: ApiClient): ServerHealthStore {
  const store = useMemo(() => createServerHealthStore(api), [api]);
  useEffect(() => {
    void store.check();
    return () => store.cancel();
  }, [store]);
  return store;
}

export const ServerHealthContext = createContext<ServerHealthStore | null>(null);

const UNKNOWN: ServerHealth = { status: 'checking', version: null };
const noSubscribe = () => () => undefined;

export function useServerStatus(): ServerHealth {
  const store = useContext(ServerHealthContext);
  return useSyncExternalStore(store ? store.subscribe : noSubscribe, store ? store.get : () => UNKNOWN);
}
