// Browse state of the library screen. It lives outside the view so that leaving "曲目" and coming
// back keeps the search, sort and page; library choice and page size also survive reloads.
import { createStore, useStore } from 'zustand';
import { readText, writeText } from '../../frame/storage';
import type { InitialEntry } from './initials';
import { DEFAULT_PAGE_SIZE, type PageSize, parsePageSize } from './paging';
import { DEFAULT_SORT, type SortKey } from './sort';
import { clearSectionCaches } from './sections/caches';
import { sections } from './sections/sectionState';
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

/** The panels the library opens above the shell: the scrape and edit panels. */
export interface LibrarySignals {
  scrapeTrack: Track | null;
  editTrack: Track | null;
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

export const browseStore = createStore<BrowseState>()(initialBrowse);
const NO_PANEL: LibrarySignals = { scrapeTrack: null, editTrack: null };
export const signalStore = createStore<LibrarySignals>()(() => NO_PANEL);

export function useBrowseState(): BrowseState;
export function useBrowseState<T>(selector: (s: BrowseState) => T): T;
export function useBrowseState<T>(selector?: (s: BrowseState) => T) {
  return useStore(browseStore, selector ?? ((s: BrowseState) => s as unknown as T));
}

export function useLibrarySignals(): LibrarySignals {
  return useStore(signalStore);
}

// Browse operations: each parameter change returns to the first page as the browser expects.

export const browse = {
  setLibrary(id: string) {
    const libraryId = id || 'all';
    writeText(LIBRARY_KEY, libraryId);
    browseStore.setState({ libraryId, offset: 0, pendingJump: null });
  },
  setSearch(search: string) {
    browseStore.setState({ search, offset: 0, pendingJump: null });
  },
  setSort(sort: SortKey) {
    browseStore.setState({ sort, offset: 0, pendingJump: null });
  },
  setPageSize(size: PageSize) {
    writeText(PAGE_SIZE_KEY, String(size));
    browseStore.setState({ pageSize: size, offset: 0, pendingJump: null });
  },
  setOffset(offset: number) {
    browseStore.setState({ offset: Math.max(0, Math.floor(offset)) });
  },
  jump(entry: InitialEntry | null, offset: number) {
    browseStore.setState({ pendingJump: entry && entry.track_id ? entry : null, offset: Math.max(0, offset) });
  },
  setSection(section: SectionId) {
    browseStore.setState({ section });
  },
  /** Sign-out: forget everything that was not stored. */
  reset() {
    browseStore.setState(initialBrowse(), true);
    signalStore.setState(NO_PANEL, true);
    sections.reset();
    clearSectionCaches();
  },
};

export const librarySignals = {
  openScrape(track: Track) {
    signalStore.setState({ scrapeTrack: track, editTrack: null });
  },
  openEditor(track: Track) {
    signalStore.setState({ editTrack: track, scrapeTrack: null });
  },
  closeScrape() {
    signalStore.setState({ scrapeTrack: null });
  },
  closeEditor() {
    signalStore.setState({ editTrack: null });
  },
};

export { DEFAULT_PAGE_SIZE };
