// The users screen's data and its one-at-a-time changes. Every change is followed by a reload, so
// the screen shows the server's state; a change's own failure outlives that reload.
import { useQuery } from '@tanstack/react-query';
import { type RefObject, useCallback, useEffect, useRef, useState } from 'react';
import { type ApiClient, describeError, queryKeys, type User, type UserDeletionPreview } from '../../api';
import { loadUserAdmin } from './userAdminModel';

export interface PendingDeletion {
  user: User;
  preview: UserDeletionPreview;
}

export function useUserAdmin(api: ApiClient, fallbackFocus: RefObject<HTMLElement | null>) {
  const query = useQuery({ queryKey: queryKeys.userAdmin(), queryFn: ({ signal }) => loadUserAdmin(api, signal) });
  const [busy, setBusy] = useState(false);
  const [changeError, setChangeError] = useState<string | null>(null);
  const [deletion, setDeletion] = useState<PendingDeletion | null>(null);
  const { refetch } = query;

  // Controls are disabled while a change runs, which takes the focus from the one just used (and a
  // dialog opened meanwhile finds nothing to give it back to): it returns once the change is over,
  // or goes to the heading when the control went with its user.
  const focusBack = useRef<HTMLElement | null>(null);
  const rememberFocus = useCallback(() => {
    const active = document.activeElement;
    if (!focusBack.current && active instanceof HTMLElement && active !== document.body) focusBack.current = active;
  }, []);
  useEffect(() => {
    if (busy || deletion || !focusBack.current) return;
    const target = focusBack.current;
    focusBack.current = null;
    if (document.activeElement && document.activeElement !== document.body) return;
    if (target.isConnected) target.focus();
    else fallbackFocus.current?.focus();
  }, [busy, deletion, query.data, fallbackFocus]);

  /** Runs one change, then reloads; answers whether the change itself succeeded. */
  const run = useCallback(
    async (change: () => Promise<unknown>, onSuccess?: () => void): Promise<boolean> => {
      rememberFocus();
      setBusy(true);
      setChangeError(null);
      let ok = true;
      try {
        await change();
        onSuccess?.();
      } catch (error) {
        ok = false;
        setChangeError(describeError(error));
      }
      // The reload's own failure shows through the query; it never replaces the change's message.
      await refetch();
      setBusy(false);
      return ok;
    },
    [refetch, rememberFocus],
  );

  const askDeletion = useCallback(
    async (user: User) => {
      if (!user.id) return;
      rememberFocus();
      setBusy(true);
      setChangeError(null);
      try {
        setDeletion({ user, preview: await api.userDeletionPreview(user.id) });
      } catch (error) {
        setChangeError(describeError(error));
      } finally {
        setBusy(false);
      }
    },
    [api, rememberFocus],
  );

  const loadError = query.error ? describeError(query.error) : null;
  return {
    data: query.data,
    loading: query.isPending,
    busy,
    error: changeError ?? loadError,
    run,
    deletion,
    askDeletion,
    closeDeletion: useCallback(() => setDeletion(null), []),
  };
}
