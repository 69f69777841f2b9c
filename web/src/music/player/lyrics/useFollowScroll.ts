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
    if (!line || typeof el.scrollTo !== 'function') return;
    // Scroll only this container: scrollIntoView would also move the page around it.
    const box = el.getBoundingClientRect();
    const row = line.getBoundingClientRect();
    const top = el.scrollTop + (row.top - box.top) - (box.height - row.height) / 2;
    const reduced = document.documentElement.dataset.reducedMotion === 'true';
    el.scrollTo({ top: Math.max(0, top), behavior: reduced ? 'auto' : 'smooth' });
  }, [container, activeIndex, pauseOnUser]);
}
