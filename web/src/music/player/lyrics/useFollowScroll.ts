// Keeps the current lyric line centred; a wheel or touch move by the user pauses it for a while.
import { useEffect, useRef, type RefObject } from 'react';

const USER_PAUSE_MS = 2500;

export function useFollowScroll(container: RefObject<HTMLElement | null>, activeIndex: number, pauseOnUser: boolean): void {
  const lastUserMove = useRef(0);

  useEffect(() => {
    const el = container.current;
    if (!el || !pauseOnUser) return;
    const mark = () => {
      lastUserMove.current = Date.now();
    };
    el.addEventListener('wheel', mark, { passive: true });
    el.addEventListener('touchmove', mark, { passive: true });
    return () => {
      el.removeEventListener('wheel', mark);
      el.removeEventListener('touchmove', mark);
    };
  }, [container, pauseOnUser]);

  useEffect(() => {
    const el = container.current;
    if (!el || activeIndex < 0) return;
    if (pauseOnUser && Date.now() - lastUserMove.current < USER_PAUSE_MS) return;
    const line = el.querySelector<HTMLElement>(`[data-line-index="${activeIndex}"]`);
    if (!line || typeof line.scrollIntoView !== 'function') return;
    const reduced = document.documentElement.dataset.reducedMotion === 'true';
    line.scrollIntoView({ block: 'center', behavior: reduced ? 'auto' : 'smooth' });
  }, [container, activeIndex, pauseOnUser]);
}
