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
