// The library's view of the music player: what is playing and how to start a list.
// The library only cares about the current track, play/pause and the queue length, so a bridge
// (on the position-free controls) copies those into a small store and the table re-renders
// only when they change.
import { useEffect } from 'react';
import { createStore, useStore } from 'zustand';
import { useMusicPlayerControls } from '../player';
import type { Track } from './types';

export interface LibraryPlayer {
  currentTrack: Track | null;
  isPlaying: boolean;
  queueLength: number;
  queueIds: readonly string[];
  playTrack(track: Track, context?: readonly string[] | readonly Track[]): void;
  togglePlayback(): void;
  enqueue?(track: Track): void;
  enqueueNext?(track: Track): void;
  clearQueue?(): void;
  openLyrics?(track: Track): void;
  /** Tracks for IDs through the player's cache, in ID order (unknown IDs left out). */
  resolveTracksByIds?(ids: readonly string[]): Promise<Track[]>;
  playQueueIndex?(index: number): void;
  /** Hands a loaded page to the player so playing from it needs no second fetch. */
  cacheTracks?(tracks: readonly Track[]): void;
}

export const libraryPlayerStore = createStore<{ player: LibraryPlayer | null }>()(() => ({ player: null }));

/** Only what the library shows decides whether the table hears of a new player value. */
function sameForLibrary(a: LibraryPlayer | null, b: LibraryPlayer | null): boolean {
  return (
    a === b ||
    (a !== null &&
      b !== null &&
      a.currentTrack?.id === b.currentTrack?.id &&
      a.isPlaying === b.isPlaying &&
      a.queueLength === b.queueLength &&
      a.queueIds === b.queueIds &&
      a.playTrack === b.playTrack &&
      a.openLyrics === b.openLyrics)
  );
}

function publish(next: LibraryPlayer | null) {
  if (!sameForLibrary(libraryPlayerStore.getState().player, next)) libraryPlayerStore.setState({ player: next });
}

/** Mount once inside the player provider (the library view does). */
export function PlayerBridge(): null {
  const player = useMusicPlayerControls();
  useEffect(() => {
    publish(
      player
        ? {
            currentTrack: player.currentTrack ?? null,
            isPlaying: Boolean(player.isPlaying),
            queueLength: player.queueLength ?? 0,
            queueIds: player.queueIds ?? [],
            playTrack: player.playTrack,
            togglePlayback: player.togglePlayback,
            enqueue: player.enqueue,
            enqueueNext: player.enqueueNext,
            clearQueue: player.clearQueue,
            openLyrics: player.openLyrics,
            cacheTracks: player.cacheTracks,
            resolveTracksByIds: player.resolveTracksByIds,
            playQueueIndex: (index: number) => void player.playQueueIndex(index),
          }
        : null,
    );
  }, [player]);
  useEffect(() => () => publish(null), []);
  return null;
}

export function useLibraryPlayer(): LibraryPlayer | null {
  return useStore(libraryPlayerStore, (s) => s.player);
}
