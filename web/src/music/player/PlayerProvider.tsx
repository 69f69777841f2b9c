// Creates the page's one music engine for the signed-in user and shares it with the controls.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { useFrame } from '../../frame/FrameContext';
import { warmAudioOutputOnFirstGesture } from '../../frame/warmAudioOutput';
import { MusicEngine, type PlayerState } from './engine';
import { useListeningDelivery } from '../listening/useListeningDelivery';
import { useMusicMediaSession } from './useMusicMediaSession';
import type { Track } from './track';

interface PlayerUi {
  fullOpen: boolean;
  openFullPlayer(): void;
  closeFullPlayer(): void;
  lyricsTrack: Track | null;
  openLyrics(track: Track): void;
  closeLyrics(): void;
  /** The full player's current lyric line, for the system media controls. */
  lyricLine: string;
  setLyricLine(line: string): void;
  openQueue(): void;
}

interface PlayerContextValue {
  engine: MusicEngine;
  ui: PlayerUi;
}

const PlayerContext = createContext<PlayerContextValue | null>(null);

// `onOpenQueue` shows the queue where the library lists it; the player knows nothing of the library.
export function MusicPlayerProvider({ children, onOpenQueue }: { children?: ReactNode; onOpenQueue?: () => void }) {
  const openQueueRef = useRef(onOpenQueue);
  openQueueRef.current = onOpenQueue;
  const frame = useFrame();
  const userKey = frame.user.id || frame.user.username;
  const notifyRef = useRef(frame.notify);
  notifyRef.current = frame.notify;
  const delivery = useListeningDelivery(frame.api, userKey);

  const create = useCallback(
    () =>
      new MusicEngine({
        api: frame.api,
        sink: delivery.sinkFor(userKey),
        notify: (message) => notifyRef.current(message, 'error'),
      }),
    [frame.api, delivery, userKey],
  );
  // Building an engine has no side effects: it listens to the window only once attached here,
  // so an engine React builds and throws away (strict mode) leaves nothing behind.
  const [engine, setEngine] = useState(create);

  useEffect(() => {
    if (engine.isDestroyed) {
      // A new user or client, or a strict-mode remount after the cleanup below.
      setEngine(create());
      return;
    }
    engine.attach();
    void engine.restore();
    return () => engine.destroy();
  }, [engine, create]);

  useEffect(() => warmAudioOutputOnFirstGesture(), []);

  const hostRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    host.appendChild(engine.audio);
    return () => engine.audio.remove();
  }, [engine]);

  const [fullOpen, setFullOpen] = useState(false);
  const [lyricsTrack, setLyricsTrack] = useState<Track | null>(null);
  const [lyricLine, setLyricLine] = useState('');
  const { setMode, setMusicView } = frame;

  const ui = useMemo<PlayerUi>(
    () => ({
      fullOpen,
      openFullPlayer: () => setFullOpen(true),
      closeFullPlayer: () => {
        setFullOpen(false);
        setLyricLine('');
      },
      lyricsTrack,
      openLyrics: (track) => setLyricsTrack(track),
      closeLyrics: () => setLyricsTrack(null),
      lyricLine,
      setLyricLine,
      openQueue: () => {
        setFullOpen(false);
        setMode('music');
        setMusicView('library');
        openQueueRef.current?.();
      },
    }),
    [fullOpen, lyricsTrack, lyricLine, setMode, setMusicView],
  );

  const value = useMemo(() => ({ engine, ui }), [engine, ui]);
  useMusicMediaSession(engine, frame.mode === 'music', fullOpen ? lyricLine : '');

  return (
    <PlayerContext.Provider value={value}>
      {children}
      <div ref={hostRef} className="music-audio-host" hidden />
    </PlayerContext.Provider>
  );
}

export function usePlayerContext(): PlayerContextValue {
  const value = useContext(PlayerContext);
  if (!value) throw new Error('music player controls must be inside MusicPlayerProvider');
  return value;
}

export function usePlayerState(): PlayerState {
  const { engine } = usePlayerContext();
  return useStore(engine.store);
}

/** One field (or a derived value) of the player state; re-renders only when it changes. */
export function usePlayerSelector<T>(selector: (state: PlayerState) => T): T {
  const { engine } = usePlayerContext();
  return useStore(engine.store, selector);
}

// Read when no player is mounted (outside the signed-in shell).
const NO_PLAYER = createStore<PlayerState | null>()(() => null);

export type MusicPlayer = PlayerState &
  Pick<
    MusicEngine,
    | 'playTrack' | 'playQueueIndex' | 'togglePlayback' | 'playNext' | 'playPrevious' | 'enqueue' | 'enqueueNext'
    | 'clearQueue' | 'cyclePlayMode' | 'seek' | 'setVolume' | 'toggleMute' | 'resolveTracksByIds' | 'cacheTracks'
  > & {
    audio: HTMLAudioElement;
    openLyrics(track: Track): void;
    openFullPlayer(): void;
  };

/**
 * The music player for screens: its state (re-rendering on change) and its operations.
 * Null outside the signed-in shell.
 */
export function useMusicPlayer(): MusicPlayer | null {
  const ctx = useContext(PlayerContext);
  const engine = ctx?.engine ?? null;
  const state = useStore<StoreApi<PlayerState | null>>(engine?.store ?? NO_PLAYER);
  const ui = ctx?.ui;
  return useMemo(() => {
    if (!engine || !state || !ui) return null;
    return { ...state, ...operations(engine), openLyrics: ui.openLyrics, openFullPlayer: ui.openFullPlayer };
  }, [engine, state, ui]);
}

export type MusicPlayerControls = Omit<MusicPlayer, 'currentTime' | 'duration' | 'volume' | 'muted'>;

/**
 * Like useMusicPlayer, without the position and volume: lists that only show what is playing
 * use this so they do not re-render on every time update.
 */
export function useMusicPlayerControls(): MusicPlayerControls | null {
  const ctx = useContext(PlayerContext);
  const engine = ctx?.engine ?? null;
  const state = useStore<StoreApi<PlayerState | null>, ControlsState | null>(engine?.store ?? NO_PLAYER, useShallow(controlsState));
  const ui = ctx?.ui;
  return useMemo(() => {
    if (!engine || !state || !ui) return null;
    return { ...state, ...operations(engine), openLyrics: ui.openLyrics, openFullPlayer: ui.openFullPlayer };
  }, [engine, state, ui]);
}

type ControlsState = Omit<PlayerState, 'currentTime' | 'duration' | 'volume' | 'muted'>;

function controlsState(s: PlayerState | null): ControlsState | null {
  if (!s) return null;
  return {
    currentTrack: s.currentTrack,
    isPlaying: s.isPlaying,
    loading: s.loading,
    queue: s.queue,
    queueIds: s.queueIds,
    queueLength: s.queueLength,
    queueIndex: s.queueIndex,
    playMode: s.playMode,
  };
}

function operations(engine: MusicEngine) {
  return {
    audio: engine.audio,
    playTrack: engine.playTrack,
    playQueueIndex: engine.playQueueIndex,
    togglePlayback: engine.togglePlayback,
    playNext: engine.playNext,
    playPrevious: engine.playPrevious,
    enqueue: engine.enqueue,
    enqueueNext: engine.enqueueNext,
    clearQueue: engine.clearQueue,
    cyclePlayMode: engine.cyclePlayMode,
    seek: engine.seek,
    setVolume: engine.setVolume,
    toggleMute: engine.toggleMute,
    resolveTracksByIds: engine.resolveTracksByIds,
    cacheTracks: engine.cacheTracks,
  };
}
