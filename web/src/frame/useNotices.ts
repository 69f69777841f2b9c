// One notice at a time: a newer one replaces it and restarts its time.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Notice, NoticeTone } from './types';

export const NOTICE_LIFETIME_MS = 4500;

export function useNotices() {
  const [notice, setNotice] = useState<Notice | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const stopTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  const dismiss = useCallback(() => {
    stopTimer();
    setNotice(null);
  }, []);

  const notify = useCallback((message: string, tone: NoticeTone = 'info') => {
    stopTimer();
    setNotice({ id: Date.now(), tone, message });
    timer.current = setTimeout(() => {
      timer.current = null;
      setNotice(null);
    }, NOTICE_LIFETIME_MS);
  }, []);

  useEffect(() => stopTimer, []);

  return { notice, notify, dismiss };
}
