import { signMediaUrl } from './mediaToken';
import { joinUrl } from './url';

export const LIBRARY_UPDATED_EVENT = 'library.updated';

/**
 * Listens for `library.updated` on the server's event stream. The browser reconnects a dropped
 * stream by itself; the URL keeps the token valid when the subscription was made.
 */
export function subscribeLibraryEvents(base: string, callback: () => void): () => void {
  if (typeof EventSource === 'undefined') return () => undefined;
  const source = new EventSource(signMediaUrl(joinUrl(base, '/api/v1/library/events'), base));
  const listener = () => callback();
  source.addEventListener(LIBRARY_UPDATED_EVENT, listener);
  return () => {
    source.removeEventListener(LIBRARY_UPDATED_EVENT, listener);
    source.close();
  };
}

/**
 * One stream for every listener of a page: `open` starts it with a callback that reaches all of
 * them and answers its stop. It opens with the first listener and closes with the last.
 */
export function shareStream(open: (emit: () => void) => () => void): (callback: () => void) => () => void {
  const listeners = new Set<() => void>();
  let stop: (() => void) | null = null;
  const emit = () => {
    for (const listener of [...listeners]) listener();
  };
  return (callback) => {
    const entry = () => callback();
    listeners.add(entry);
    if (listeners.size === 1) stop = open(emit);
    return () => {
      if (!listeners.delete(entry) || listeners.size > 0) return;
      stop?.();
      stop = null;
    };
  };
}
