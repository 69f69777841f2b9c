// What the audiobook screens share across views: the open book and series, the shelf's library
// filter, the chosen folder library and a counter that moves on every library change (covers).
import { createContext, useContext } from 'react';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { useStore } from 'zustand';

export interface ShelfState {
  bookId: string | null;
  seriesId: string | null;
  libraryFilter: string;
  folderLibrary: string;
  refresh: number;
  /** The full player was asked for and has not shown yet (see openPlayer.ts). */
  playerOpening: boolean;
}

export function createShelfStore(): StoreApi<ShelfState> {
  return createStore<ShelfState>()(() => ({ bookId: null, seriesId: null, libraryFilter: '', folderLibrary: '', refresh: 0, playerOpening: false }));
}

export const ShelfContext = createContext<StoreApi<ShelfState> | null>(null);

export function useShelfStore(): StoreApi<ShelfState> {
  const store = useContext(ShelfContext);
  if (!store) throw new Error('shelf screens must be inside AudiobookPlayerProvider');
  return store;
}

export function useShelf<T>(selector: (s: ShelfState) => T): T {
  return useStore(useShelfStore(), selector);
}
