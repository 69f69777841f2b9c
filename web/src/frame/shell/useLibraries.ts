import { useCallback, useEffect, useRef, useState } from 'react';
import { describeError } from '../../api';
import type { ApiClient, Library } from '../../api';
import type { NoticeTone } from '../types';

export function useLibraries(api: ApiClient, notify: (m: string, t?: NoticeTone) => void) {
  const [libraries, setLibraries] = useState<Library[]>([]);
  const [refresh, setRefresh] = useState(0);
  const seq = useRef(0);

  const load = useCallback(async () => {
    const mine = ++seq.current;
    try {
      const list = await api.listLibraries();
      // Screens only hear of a reload when something changed.
      if (mine === seq.current) setLibraries((old) => (sameLibraries(old, list) ? old : list));
    } catch (err) {
      if (mine === seq.current) notify(describeError(err), 'error');
    }
  }, [api, notify]);

  useEffect(() => {
    void load();
    return () => {
      seq.current += 1;
    };
  }, [load]);

  /** After a library change: reload the list and tell the screens. */
  const reloadLibraries = useCallback(() => {
    setRefresh((n) => n + 1);
    void load();
  }, [load]);

  return { libraries, libraryRefresh: refresh, reloadLibraries, refreshLibraryList: load };
}

function sameLibraries(a: Library[], b: Library[]): boolean {
  return a.length === b.length && a.every((x, i) => JSON.stringify(x) === JSON.stringify(b[i]));
}
