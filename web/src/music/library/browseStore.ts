// Browse state of the library screen. It lives outside the view so that leaving "曲目" and coming
// back keeps the search, sort and page; library choice and page size also survive reloads.
import { useSyncExternalStore } from 'react';
import { readText, writeText } from '../../frame/storage';
import type { InitialEntry } from './initials';
import { DEFAULT_PAGE_SIZE, type PageSize, parsePageSize } from './paging';
import { DEFAULT_SORT, type SortKey } from './sort';
import type { Track } from './types';

export const LIBRARY_KEY = 'tunebarn.currentLibraryId';
export const PAGE_SIZE_KEY = 'tunebarn.trackPageSize';

export type SectionId = 'all' | 'favorites' | 'playlists' | 'albums' | 'artists' | 'queue' | 'folders';

export interface BrowseState {
  libraryId: string;
  search: string;
  sort: SortKey;
  pageSize: PageSize;
  offset: number;
  pendingJump: InitialEntry | null;
  section: SectionId;
}

/** Overlays and cross-screen signals: the scrape and edit panels, and "reload the tracks". */
export interface LibrarySignals {
  scrapeTrack: Track | null;
  editTrack: Track | null;
  /** Raised whenever the current page must be fetched again. */
  reloadToken: number;
  /** Raised after a server-side library change (catalogue caches drop). */
  libraryVersion: number;
}

function initialBrowse(): BrowseState {
  return {
    libraryId: readText(LIBRARY_KEY) || 'all',
    search: '',
    sort: DEFAULT_SORT,
    pageSize: parsePageSize(readText(PAGE_SIZE_KEY)),
    offset: 0,
    pendingJump: null,
    section: 'all',
  };
}

type Listener = () => void;

function createStore<T>(initial: () => T) {
  let state = initial();
  const listeners = new Set<Listener>();
  return {
    get: () => state,
    set(update: Partial<T> | ((s: T) => Partial<T>)) {
      const patch = typeof update === 'function' ? update(state) : update;
      state = { ...state, ...patch };
      listeners.forEach((l) => l());
    },
    reset() {
      state = initial();
      listeners.forEach((l) => l());
    },
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export const browseStore = createStore<BrowseState>(initialBrowse);
export const signalStore = createStore<LibrarySignals>(() => ({ scrapeTrack: null, editTrack: null, reloadToken: 0, libraryVersion: 0 }));

export function useBrowseState(): BrowseState {
  return useSyncExternalStore(browseStore.subscribe, browseStore.get, browseStore.get);
}

export function useLibrarySignals(): LibrarySignals {
  return useSyncExternalStore(signalStore.subscribe, signalStore.get, signalStore.get);
}

// Browse operations: each parameter change returns to the first page as the browser expects.

export const browse = {
  setLibrary(id: string) {
    const libraryId = id || 'all';
    writeText(LIBRARY_KEY, libraryId);
    browseStore.set({ libraryId, offset: 0, pendingJump: null });
  },
  setSearch(search: string) {
    browseStore.set({ search, offset: 0, pendingJump: null });
  },
  setSort(sort: SortKey) {
    browseStore.set({ sort, offset: 0, pendingJump: null });
  },
  setPageSize(size: PageSize) {
    writeText(PAGE_SIZE_KEY, String(size));
    browseStore.set({ pageSize: size, offset: 0, pendingJump: null });
  },
  setOffset(offset: number) {
    browseStore.set({ offset: Math.max(0, Math.floor(offset)) });
  },
  jump(entry: InitialEntry | null, offset: number) {
    browseStore.set({ pendingJump: entry && entry.track_id ? entry : null, offset: Math.max(0, offset) });
  },
  setSection(section: SectionId) {
    browseStore.set({ section });
  },
  /** Sign-out: forget everything that was not stored. */
  reset() {
    browseStore.reset();
    signalStore.reset();
  },
};

export const librarySignals = {
  openScrape(track: Track) {
    signalStore.set({ scrapeTrack: track, editTrack: null });
  },
  openEditor(track: Track) {
    signalStore.set({ editTrack: track, scrapeTrack: null });
  },
  closeScrape() {
    signalStore.set({ scrapeTrack: null });
  },
  closeEditor() {
    signalStore.set({ editTrack: null });
  },
  reloadTracks() {
    signalStore.set((s) => ({ reloadToken: s.reloadToken + 1 }));
  },
  libraryChanged() {
    signalStore.set((s) => ({ reloadToken: s.reloadToken + 1, libraryVersion: s.libraryVersion + 1 }));
  },
};

export { DEFAULT_PAGE_SIZE };
