// The users screen's data and its one-at-a-time changes. Every change is followed by a reload, so
// the screen shows the server's state; a change's own failure outlives that reload.
import { useQuery } from '@tanstack/react-query';
import { useCallback, useState } from 'react';
import { type ApiClient, describeError, queryKeys, type User, type UserDeletionPreview } from '../../api';
import { loadUserAdmin } from './userAdminModel';

export interface PendingDeletion {
  user: User;
  preview: UserDeletionPreview;
}

export function useUserAdmin(api: ApiClient) {
  const query = useQuery({ queryKey: queryKeys.userAdmin(), queryFn: ({ signal }) => loadUserAdmin(api, signal) });
  const [busy, setBusy] = useState(false);
  const [changeError, setChangeError] = useState<string | null>(null);
  const [deletion, setDeletion] = useState<PendingDeletion | null>(null);
  const { refetch } = query;

  /** Runs one change, then reloads; answers whether the change itself succeeded. */
  const run = useCallback(
    async (change: () => Promise<unknown>, onSuccess?: () => void): Promise<boolean> => {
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
    [refetch],
  );

  const askDeletion = useCallback(
    async (user: User) => {
      if (!user.id) return;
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
    [api],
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
