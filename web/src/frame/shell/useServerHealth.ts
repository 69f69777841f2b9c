// Server health as a small store: the check runs on every library page change, and
// only the status dot and the version warning should re-render when it reports.
import { createContext, useContext, useEffect, useMemo } from 'react';
import { createStore, type StoreApi, useStore } from 'zustand';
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
  readonly store: StoreApi<ServerHealth>;
  get(): ServerHealth;
  subscribe(listener: () => void): () => void;
  check(): Promise<void>;
  /** Answers from checks still running are ignored from here on (and their requests dropped). */
  cancel(): void;
}

const UNKNOWN: ServerHealth = { status: 'checking', version: null, settled: null };

export function createServerHealthStore(api: ApiClient): ServerHealthStore {
  const store = createStore<ServerHealth>()(() => UNKNOWN);
  // The check in flight: a newer check or cancel() ends it.
  let running: AbortController | null = null;
  const set = (next: ServerHealth) => {
    const state = store.getState();
    if (next.status === state.status && next.version === state.version && next.settled === state.settled) return;
    store.setState(next, true);
  };
  const cancel = () => {
    running?.abort();
    running = null;
  };
  return {
    store,
    get: store.getState,
    subscribe: (listener) => store.subscribe(() => listener()),
    async check() {
      cancel();
      const mine = new AbortController();
      running = mine;
      const state = store.getState();
      set({ status: 'checking', version: state.version, settled: state.status === 'checking' ? state.settled : state.status });
      try {
        const h = await api.health({ signal: mine.signal });
        if (mine.signal.aborted) return;
        const ok = h.status === 'ok';
        const status = ok ? 'online' : 'offline';
        set({ status, version: ok ? (h.version ?? null) : null, settled: status });
      } catch {
        if (!mine.signal.aborted) set({ status: 'offline', version: null, settled: 'offline' });
      } finally {
        if (running === mine) running = null;
      }
    },
    cancel,
  };
}

/** One store per API client, checked once when the shell mounts. */
export function useServerHealth(api: ApiClient): ServerHealthStore {
  const health = useMemo(() => createServerHealthStore(api), [api]);
  useEffect(() => {
    void health.check();
    return () => health.cancel();
  }, [health]);
  return health;
}

export const ServerHealthContext = createContext<ServerHealthStore | null>(null);

const unknownStore = createStore<ServerHealth>()(() => UNKNOWN);

export function useServerStatus(): ServerHealth {
  const health = useContext(ServerHealthContext);
  return useStore(health ? health.store : unknownStore);
}
