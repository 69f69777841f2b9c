// One modal overlay for every dialog and drawer: a native <dialog> opened with showModal(), so the
// browser keeps Tab inside it and makes the page behind inert.
import { type ReactNode, type RefObject, useLayoutEffect, useRef } from 'react';

interface DialogProps {
  onClose(): void;
  /** Class of the full-window layer that also acts as the backdrop (`dialog-backdrop`, `drawer-backdrop`). */
  backdropClass: string;
  /** Class of the visible panel inside it (`dialog …`, `drawer …`). */
  panelClass: string;
  labelledBy?: string;
  label?: string;
  /** Focused on open; otherwise the first focusable control, else the panel. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** Accessible name of the backdrop, which closes the overlay when pressed. */
  backdropLabel?: string;
  children: ReactNode;
}

const FOCUSABLE = 'button:not(:disabled), [href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

export function Dialog({ onClose, backdropClass, panelClass, labelledBy, label, initialFocus, backdropLabel, children }: DialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  // Read once, when the overlay opens.
  const initialFocusRef = useRef(initialFocus);
  // A press that began on the panel (selecting text, say) and ended on the layer is no dismissal.
  const pressedInside = useRef(false);

  useLayoutEffect(() => {
    const dialog = ref.current!;
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!dialog.open) dialog.showModal();
    const target = initialFocusRef.current?.current ?? panelRef.current?.querySelector<HTMLElement>(FOCUSABLE) ?? panelRef.current;
    target?.focus({ preventScroll: true });

    // The browser's own close request (e.g. a back gesture): the owner decides, the state follows it.
    const onCancel = (event: Event) => {
      event.preventDefault();
      closeRef.current();
    };
    dialog.addEventListener('cancel', onCancel);
    return () => {
      dialog.removeEventListener('cancel', onCancel);
      if (dialog.open) dialog.close();
      if (previous?.isConnected) previous.focus({ preventScroll: true });
    };
  }, []);

  return (
    <dialog
      ref={ref}
      className={`overlay ${backdropClass}`}
      aria-labelledby={labelledBy}
      aria-label={labelledBy ? undefined : label}
      onKeyDown={(event) => {
        // Escape closes this overlay only: the key stops here, so nothing beneath (another drawer,
        // the full player) sees the same press. A control inside that used the key (a menu) wins.
        if (event.key !== 'Escape') return;
        event.stopPropagation();
        if (event.defaultPrevented) return;
        event.preventDefault();
        onClose();
      }}
      onPointerDown={(event) => {
        pressedInside.current = event.target !== event.currentTarget;
      }}
      onClick={(event) => {
        // The layer itself is the backdrop; the panel covers the rest of it.
        const inside = pressedInside.current;
        pressedInside.current = false;
        if (event.target === event.currentTarget && !inside) onClose();
      }}
    >
      {backdropLabel ? (
        <button type="button" className="overlay__dismiss" tabIndex={-1} aria-label={backdropLabel} onClick={onClose} />
      ) : null}
      <div ref={panelRef} className={panelClass} tabIndex={-1}>
        {children}
      </div>
    </dialog>
  );
}
