import { type RefObject, useEffect } from 'react';

/**
 * For a dialog or drawer: focus moves to `target` when it opens, and back to where it was when it
 * closes (if that element is still in the page).
 */
export function useFocusReturn(target: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    target.current?.focus({ preventScroll: true });
    return () => {
      if (previous?.isConnected) previous.focus({ preventScroll: true });
    };
  }, [target]);
}
