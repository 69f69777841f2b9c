// One notice at a time: a newer one replaces it and restarts its time. The notice lives in a
// store of its own, so showing one re-renders the notice area and nothing else.
import { useEffect, useState } from 'react';
import { createStore, type StoreApi, useStore } from 'zustand';
import type { Notice, NoticeTone } from './types';

export const NOTICE_LIFETIME_MS = 4500;

export interface NoticeState {
  notice: Notice | null;
  notify(message: string, tone?: NoticeTone): void;
  dismiss(): void;
  /** Stops the running timer (the owner unmounts). */
  stop(): void;
}

export type NoticeStore = StoreApi<NoticeState>;

export function createNoticeStore(): NoticeStore {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const stop = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return createStore<NoticeState>()((set) => ({
    notice: null,
    notify(message, tone = 'info') {
      stop();
      set({ notice: { id: Date.now(), tone, message } });
      timer = setTimeout(() => {
        timer = null;
        set({ notice: null });
      }, NOTICE_LIFETIME_MS);
    },
    dismiss() {
      stop();
      set({ notice: null });
    },
    stop,
  }));
}

/** A notice store owned by the calling component; `notify` and `dismiss` keep their identity. */
export function useNoticeStore(): NoticeStore {
  const [store] = useState(createNoticeStore);
  useEffect(() => () => store.getState().stop(), [store]);
  return store;
}

/** The current notice with its operations (re-renders the caller on every notice). */
export function useNotices() {
  const store = useNoticeStore();
  const notice = useStore(store, (s) => s.notice);
  const { notify, dismiss } = store.getState();
  return { notice, notify, dismiss };
}
