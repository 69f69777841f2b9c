// Reading the collections store from components: each hook re-renders only on its own slice.
import { useMemo } from 'react';
import { useStore } from 'zustand';
import { type Collection, FAVORITES_ID } from './model';
import { collections, type CollectionsView } from './store';

export interface PlaylistSummary {
  id: string;
  name: string;
  trackIds: readonly string[];
  createdAt: string;
}

const NO_IDS: readonly string[] = [];

export function useCollectionsState<T>(selector: (s: CollectionsView) => T): T {
  return useStore(collections.store, selector);
}

const favoritesOf = (list: readonly Collection[]) => list.find((c) => c.id === FAVORITES_ID)?.track_ids ?? NO_IDS;

/** The favourite track IDs in list order (the same array until they change). */
export function useFavoriteIds(): readonly string[] {
  return useStore(collections.store, (s) => favoritesOf(s.collections));
}

export function useIsFavorite(trackId: string | null | undefined): boolean {
  return useStore(collections.store, (s) => Boolean(trackId) && favoritesOf(s.collections).includes(trackId!));
}

export function usePlaylists(): PlaylistSummary[] {
  const list = useStore(collections.store, (s) => s.collections);
  return useMemo(
    () => list.filter((c) => c.kind === 'playlist').map((c) => ({ id: c.id, name: c.name, trackIds: c.track_ids, createdAt: c.created_at })),
    [list],
  );
}

export function usePendingCount(): number {
  return useStore(collections.store, (s) => s.pending.length);
}
