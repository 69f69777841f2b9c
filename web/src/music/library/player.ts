// The library's view of the music player: what is playing and how to start a list.
// Bound to the player module's `useMusicPlayer()` hook; the fields used are the engine's
// documented state and operations.
import * as playerModule from '../player';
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
}

type PlayerHook = () => Partial<LibraryPlayer> | null | undefined;

// Resolved once per build; a hook chosen at module level keeps the rules of hooks.
const useMusicPlayer: PlayerHook | undefined = (playerModule as unknown as { useMusicPlayer?: PlayerHook }).useMusicPlayer;

const idle = (): null => null;

export function useLibraryPlayer(): LibraryPlayer | null {
  const player = (useMusicPlayer ?? idle)();
  if (!player || typeof player.playTrack !== 'function') return null;
  return {
    currentTrack: player.currentTrack ?? null,
    isPlaying: Boolean(player.isPlaying),
    queueLength: typeof player.queueLength === 'number' ? player.queueLength : 0,
    playTrack: player.playTrack,
    togglePlayback: player.togglePlayback ?? (() => undefined),
    enqueue: player.enqueue,
    enqueueNext: player.enqueueNext,
    clearQueue: player.clearQueue,
    openLyrics: player.openLyrics,
  };
}
