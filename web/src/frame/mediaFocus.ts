// The music and audiobook players never play at once: the one that starts
// announces itself and the other pauses.
export const MEDIA_FOCUS_EVENT = 'tunebarn:media-focus';

export type MediaKind = 'music' | 'audiobook';

export function announceMediaFocus(kind: MediaKind): void {
  window.dispatchEvent(new CustomEvent<MediaKind>(MEDIA_FOCUS_EVENT, { detail: kind }));
}

/** Calls `handler` whenever another player takes the focus from `kind`. */
export function onMediaFocusLost(kind: MediaKind, handler: () => void): () => void {
  const listener = (e: Event) => {
    const detail = (e as CustomEvent<unknown>).detail;
    if ((detail === 'music' || detail === 'audiobook') && detail !== kind) handler();
  };
  window.addEventListener(MEDIA_FOCUS_EVENT, listener);
  return () => window.removeEventListener(MEDIA_FOCUS_EVENT, listener);
}
