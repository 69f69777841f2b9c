// The library's view of the music player: what is playing and how to start a list.
// The library only cares about the current track, play/pause and the queue length, so a bridge
// (on the position-free controls) copies those into a small store and the table re-renders
// only when they change.
import { useEffect, useSyncExternalStore } from 'react';
import { useMusicPlayerControls } from '../player';
import type { Track } from './types';

export interface LibraryPlayer {
  currentTrack: Track | null;
  isPlaying: boolean;
  queueLength: number;
  playTrack(track: Track, context?: readonly string[] | readonly Track[]): void;
  togglePlayback(): void;
  enqueue?(track: Track): void;
  enqueueNext?(track: Track): void;
  clearQueue?(): void;
  openLyrics?(track: Track): void;
  /** Hands a loaded page to the player so playing from it needs no second fetch. */
  cacheTracks?(tracks: readonly Track[]): void;
}

let current: LibraryPlayer | null = null;
const listeners = new Set<() => void>();

function publish(next: LibraryPlayer | null) {
  const same =
    next === current ||
    (next !== null &&
      current !== null &&
      next.currentTrack?.id === current.currentTrack?.id &&
      next.isPlaying === current.isPlaying &&
      next.queueLength === current.queueLength &&
      next.playTrack === current.playTrack &&
      next.openLyrics === current.openLyrics);
  if (same) return;
  current = next;
  listeners.forEach((l) => l());
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
const snapshot = () => current;

/** Mount once inside the player provider (the library view does). */
export function PlayerBridge(): null {
  const player = useMusicPlayerControls();
  const trackId = player?.currentTrack?.id;
  const isPlaying = player?.isPlaying;
  const queueLength = player?.queueLength;
  useEffect(() => {
    if (!player) {
      publish(null);
      return;
    }
    publish({
      currentTrack: player.currentTrack ?? null,
      isPlaying: Boolean(player.isPlaying),
      queueLength: player.queueLength ?? 0,
      playTrack: player.playTrack,
      togglePlayback: player.togglePlayback,
      enqueue: player.enqueue,
      enqueueNext: player.enqueueNext,
      clearQueue: player.clearQueue,
      openLyrics: player.openLyrics,
      cacheTracks: player.cacheTracks,
    });
    // Only the fields the library shows decide whether to publish.
  }, [trackId, isPlaying, queueLength, player?.playTrack, player?.openLyrics]);
  useEffect(() => () => publish(null), []);
  return null;
}

export function useLibraryPlayer(): LibraryPlayer | null {
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
