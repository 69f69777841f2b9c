// Creates the page's one audiobook player for the signed-in user and shares it with the screens.
import { useQueryClient } from '@tanstack/react-query';
import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { type ContinueEntry, queryKeys } from '../api';
import { useFrameServices, useFrameState } from '../frame/FrameContext';
import { updateOverlay } from './continueOverlay';
import { AudiobookEngine, type AudiobookState } from './engine';
import { createShelfStore, ShelfContext } from './shelfState';
import { useAudiobookMediaSession } from './useAudiobookMediaSession';

/** The page's audiobook player (tests provide their own). */
export const AudiobookEngineContext = createContext<AudiobookEngine | null>(null);

export function AudiobookPlayerProvider({ children }: { children?: ReactNode }) {
  const { api, notify } = useFrameServices();
  const { user, mode } = useFrameState();
  const userKey = user.id || user.username;
  const notifyRef = useRef(notify);
  notifyRef.current = notify;
  const create = useCallback(
    () => new AudiobookEngine({ api, notify: (m) => notifyRef.current(m, 'error') }),
    // one player per user and client
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [api, userKey],
  );
  const [engine, setEngine] = useState(create);

  useEffect(() => {
    if (engine.isDestroyed) {
      setEngine(create());
      return;
    }
    const detach = engine.attach();
    void engine.restore();
    return () => {
      detach();
      engine.destroy();
    };
  }, [engine, create]);

  // The element sits at the end of the page, after the music player's: code that looks for the
  // page's first audio element keeps finding the music one.
  useEffect(() => {
    const host = document.createElement('div');
    host.className = 'audiobook-audio-host';
    host.hidden = true;
    host.appendChild(engine.audio);
    document.body.appendChild(host);
    return () => host.remove();
  }, [engine]);

  useAudiobookMediaSession(engine, mode !== 'music');

  // The shelf's copy of the played book's progress follows the player.
  const client = useQueryClient();
  useEffect(
    () =>
      engine.store.subscribe((s, before) => {
        if (s.currentTime === before.currentTime && s.chapter === before.chapter && s.duration === before.duration) return;
        updateOverlay(s, client.getQueryData<ContinueEntry[]>(queryKeys.audiobookContinue()));
      }),
    [engine, client],
  );

  const [shelf] = useState(createShelfStore);

  return (
    <AudiobookEngineContext.Provider value={engine}>
      <ShelfContext.Provider value={shelf}>
        {children}
      </ShelfContext.Provider>
    </AudiobookEngineContext.Provider>
  );
}

export function useAudiobookEngine(): AudiobookEngine {
  const engine = useContext(AudiobookEngineContext);
  if (!engine) throw new Error('audiobook screens must be inside AudiobookPlayerProvider');
  return engine;
}

export function useAudiobook<T>(selector: (s: AudiobookState) => T): T {
  return useStore(useAudiobookEngine().store, selector);
}
