// The directory picker's tree: listings by node key, and which nodes are expanded, loading and
// checked. Lives only while the screen is open.
import { useCallback, useMemo, useRef, useState } from 'react';
import { describeError, type ApiClient, type RootListing } from '../../api';
import { foldsAfterRemoval, nodeKey, splitKey } from './treeKeys';

export interface TreeState {
  cache: ReadonlyMap<string, RootListing>;
  expanded: ReadonlySet<string>;
  loading: ReadonlySet<string>;
  /** in the order they were checked */
  checked: readonly string[];
}

const EMPTY: TreeState = { cache: new Map(), expanded: new Set(), loading: new Set(), checked: [] };

const withKey = (set: ReadonlySet<string>, key: string, on: boolean) => {
  const next = new Set(set);
  if (on) next.add(key);
  else next.delete(key);
  return next;
};

export function useDirectoryTree(api: ApiClient, reportError: (message: string) => void, clearError: () => void) {
  const [tree, setTree] = useState<TreeState>(EMPTY);
  // the latest tree, for actions that run after an await
  const treeRef = useRef(tree);
  treeRef.current = tree;

  const loadNode = useCallback(
    async (root: string, path: string, silent = false) => {
      const key = nodeKey(root, path);
      setTree((t) => ({ ...t, loading: withKey(t.loading, key, true) }));
      if (!silent) clearError();
      try {
        const listing = await api.browseLibraryRoot(root, path);
        setTree((t) => ({ ...t, cache: new Map(t.cache).set(key, listing) }));
      } catch (error) {
        if (silent) setTree((t) => ({ ...t, expanded: withKey(t.expanded, key, false) }));
        else reportError(describeError(error));
      } finally {
        setTree((t) => ({ ...t, loading: withKey(t.loading, key, false) }));
      }
    },
    [api, reportError, clearError],
  );

  const toggle = useCallback(
    (key: string) => {
      if (treeRef.current.expanded.has(key)) {
        setTree((t) => ({ ...t, expanded: withKey(t.expanded, key, false) }));
        return;
      }
      setTree((t) => ({ ...t, expanded: withKey(t.expanded, key, true) }));
      if (!treeRef.current.cache.has(key)) {
        const { root, path } = splitKey(key);
        void loadNode(root, path);
      }
    },
    [loadNode],
  );
  /** Empties the cache and the checks, expands every root and loads their top levels at once. */
  const openRoots = useCallback(
    (rootIds: readonly string[]) => {
      const keys = rootIds.map((id) => nodeKey(id, ''));
      const expanded = new Set([...treeRef.current.expanded, ...keys]);
      setTree((t) => ({ ...t, cache: new Map(), checked: [], expanded }));
      // nodes that stay expanded from an earlier opening are read again as well
      for (const key of expanded) {
        const { root, path } = splitKey(key);
        void loadNode(root, path, !keys.includes(key));
      }
    },
    [loadNode],
  );

  /** Reads every expanded node again, silently; the cache starts empty. */
  const reloadExpanded = useCallback(async () => {
    const keys = [...treeRef.current.expanded];
    if (keys.length === 0) return;
    setTree((t) => ({ ...t, cache: new Map() }));
    await Promise.all(keys.map((key) => {
      const { root, path } = splitKey(key);
      return loadNode(root, path, true);
    }));
  }, [loadNode]);

  const foldAfterRemoval = useCallback((removedPath: string) => {
    setTree((t) => ({ ...t, expanded: new Set([...t.expanded].filter((key) => !foldsAfterRemoval(key, removedPath))) }));
  }, []);

  const setChecked = useCallback((key: string, on: boolean) => {
    setTree((t) => ({ ...t, checked: on ? (t.checked.includes(key) ? t.checked : [...t.checked, key]) : t.checked.filter((k) => k !== key) }));
  }, []);
  const clearChecked = useCallback(() => setTree((t) => ({ ...t, checked: [] })), []);

  return useMemo(
    () => ({ tree, toggle, openRoots, reloadExpanded, foldAfterRemoval, setChecked, clearChecked }),
    [tree, toggle, openRoots, reloadExpanded, foldAfterRemoval, setChecked, clearChecked],
  );
}

export type DirectoryTree = ReturnType<typeof useDirectoryTree>;
