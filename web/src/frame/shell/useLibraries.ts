// The library list of the signed-in user, from the answer cache; a failure is shown as a notice
// and keeps the last list.
import { useQuery } from '@tanstack/react-query';
import { useEffect } from 'react';
import { describeError, queryKeys } from '../../api';
import type { ApiClient, Library } from '../../api';
import type { NoticeTone } from '../types';

const NONE: Library[] = [];

export function useLibraries(api: ApiClient, notify: (m: string, t?: NoticeTone) => void): Library[] {
  // Structural sharing keeps the same list object when an answer repeats the last one, so
  // screens only hear of a reload when something changed.
  const { data, error, errorUpdatedAt } = useQuery({
    queryKey: queryKeys.libraries(),
    queryFn: ({ signal }) => api.listLibraries({ signal }),
  });
  useEffect(() => {
    if (error) notify(describeError(error), 'error');
  }, [error, errorUpdatedAt, notify]);
  return data ?? NONE;
}
