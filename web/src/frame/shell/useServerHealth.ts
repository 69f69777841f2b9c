// Server health as a small store: the check runs on every library page change, and
// only the status dot and the version warning should re-render when it reports.
import { createContext, useContext, useEffect, useMemo, useSyncExternalStore } from 'react';
import type { ApiClient } from '../../api';
import type { ServerStatus } from '../types';

export interface ServerHealth {
  status: ServerStatus;
  version: string | null;
  /** The last check's result, kept while a new check runs. */
  settled: 'online' | 'offline' | null;
}

/**
 * What the status dot and the version warning show: a re-check (one per library page change)
 * keeps the last result on screen instead of flashing "offline" until it answers.
 */
export const shownOnline = (h: ServerHealth) => h.status === 'online' || (h.status === 'checking' && h.settled === 'online');

export interface ServerHealthStore {
  get(): ServerHealth;
  subscribe(listener: () => void): () => void;
  check(): Promise<void>;
  /** Answers from checks still running are ignored from here on. */
  cancel(): void;
}

export function createServerHealthStore(api: ApiClient): ServerHealthStore {
  let state: ServerHealth = { status: 'checking', version: null, settled: null };
  let seq = 0;
  const listeners = new Set<() => void>();
  const set = (next: ServerHealth) => {
    if (next.status === state.status && next.version === state.version && next.settled === state.settled) return;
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
      set({ status: 'checking', version: state.version, settled: state.status === 'checking' ? state.settled : state.status });
      try {
        const h = await api.health();
        if (mine !== seq) return;
        const ok = h.status === 'ok';
        const status = ok ? 'online' : 'offline';
        set({ status, version: ok ? (h.version ?? null) : null, settled: status });
      } catch {
        if (mine === seq) set({ status: 'offline', version: null, settled: 'offline' });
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

const UNKNOWN: ServerHealth = { status: 'checking', version: null, settled: null };
const noSubscribe = () => () => undefined;

export function useServerStatus(): ServerHealth {
  const store = useContext(ServerHealthContext);
  return useSyncExternalStore(store ? store.subscribe : noSubscribe, store ? store.get : () => UNKNOWN);
}
