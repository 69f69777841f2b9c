// The cache of server answers: one per signed-in session, so one user's answers never reach
// another's.
import { notifyManager, QueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';

// An answer reaches its screens in the microtask after it arrives, as a resolved promise would,
// not one timer task later (the library page's keystroke-to-rows time counts every task).
notifyManager.setScheduler(queueMicrotask);

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        // The request core already re-sends a gateway placeholder; a second layer of retries
        // would only multiply a failure's wait.
        retry: false,
        // Lists change through this client's own writes and the server's library events, both of
        // which invalidate what they touch; focus and reconnects are no reason to ask again.
        refetchOnWindowFocus: false,
        refetchOnReconnect: false,
        // The NAS is on the LAN: the browser's idea of being offline says nothing about it.
        networkMode: 'always',
        // Answers nobody shows go after a minute: searches and ID lists add up while browsing.
        gcTime: 60_000,
      },
      mutations: { retry: false, networkMode: 'always' },
    },
  });
}

/**
 * The answer cache of the current session: a new one whenever the signed-in user changes (or
 * nobody is signed in), and the previous one emptied, so one user's answers never reach another's.
 */
export function useSessionQueryClient(session: string | null): QueryClient {
  const [current, setCurrent] = useState(() => ({ session, client: createQueryClient() }));
  let active = current;
  if (current.session !== session) {
    active = { session, client: createQueryClient() };
    setCurrent(active);
  }
  const { client } = active;
  // The cache of the session that ended is emptied once its successor is in place (not in an
  // effect cleanup: strict mode runs those on a live client too).
  const previous = useRef<QueryClient | null>(null);
  useEffect(() => {
    if (previous.current && previous.current !== client) previous.current.clear();
    previous.current = client;
  }, [client]);
  return client;
}
