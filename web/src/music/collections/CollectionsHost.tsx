// Binds the page's collections store to the signed-in user: their state, the notices, and the
// sync triggers (coming back online and every 30 seconds).
import { useEffect } from 'react';
import { useFrameServices, useFrameState } from '../../frame/FrameContext';
import { collections } from './store';

export const SYNC_INTERVAL_MS = 30_000;

export function CollectionsHost(): null {
  const { api, notify } = useFrameServices();
  const { user } = useFrameState();
  const userKey = user.id || user.username;

  useEffect(() => {
    collections.setNotify(notify);
  }, [notify]);

  useEffect(() => {
    collections.setUser(userKey, api);
    const sync = () => void collections.sync();
    const onStorage = (e: StorageEvent) => collections.adoptStored(e.key);
    window.addEventListener('online', sync);
    window.addEventListener('storage', onStorage);
    const timer = setInterval(sync, SYNC_INTERVAL_MS);
    return () => {
      window.removeEventListener('online', sync);
      window.removeEventListener('storage', onStorage);
      clearInterval(timer);
      // Signed out (or another user): what is queued stays stored for this user's return.
      collections.setUser(null, null);
    };
  }, [api, userKey]);

  return null;
}
