import { type RefObject, useEffect } from 'react';

const FOCUSABLE =
  'button:not(:disabled), [href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

function tabbable(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !el.closest('[inert]') && el.getClientRects().length > 0,
  );
}

/**
 * For a full-window layer that is not a native <dialog> (it hosts dialogs of its own): Tab and
 * Shift+Tab wrap around inside `root`, and a focus that escapes it (a click on nothing) comes back.
 */
export function useTabTrap(root: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const el = root.current;
      if (event.key !== 'Tab' || event.defaultPrevented || !el) return;
      // A modal dialog above the layer keeps the focus itself.
      if (document.querySelector('dialog[open]')) return;
      const items = tabbable(el);
      if (items.length === 0) return;
      const first = items[0];
      const last = items[items.length - 1];
      const active = document.activeElement;
      const inside = active instanceof Node && el.contains(active);
      if (!inside || (event.shiftKey ? active === first : active === last)) {
        event.preventDefault();
        (event.shiftKey ? last : first).focus();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [root]);
}
