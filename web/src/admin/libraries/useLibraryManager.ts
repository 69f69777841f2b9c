// State and actions of one library management screen (one media kind).
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import {
  describeError,
  isApiError,
  isBackgroundScan,
  queryKeys,
  type Library,
  type LibraryStatus,
  type MediaKind,
  type ScanAction,
  type ScanResult,
} from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { reportGuideEvent } from '../../frame/guide';
import { shownOnline, useServerStatus } from '../../frame/shell/useServerHealth';
import { afterLibraryChange } from '../../music/library/invalidate';
import { screenTexts } from './texts';
import { nodeKey, splitKey } from './treeKeys';
import { useDirectoryTree } from './useDirectoryTree';

export type ScanType = 'full' | 'incremental';
export const STATUS_POLL_MS = 2000;

const scanWord = (type: ScanType) => (type === 'full' ? '完整' : '增量');
const is409 = (error: unknown) => isApiError(error) && error.status === 409;

/** The library to add directories to: the chosen one while listed, else "default", else the first. */
export function pickSelected(libraries: readonly Library[], chosen: string | null): string | null {
  if (chosen !== null && libraries.some((l) => l.id === chosen)) return chosen;
  return (libraries.find((l) => l.id === 'default') ?? libraries[0])?.id ?? null;
}

/** The scan state that decides the controls: the control state, else the plain state. */
export function scanControlState(kind: MediaKind, status: LibraryStatus | undefined): string | undefined {
  const side = kind === 'music' ? status : status?.audiobook;
  return side?.scan_control_state ?? side?.scan_state;
}

export function useLibraryManager(kind: MediaKind) {
  const { api, notify, reloadLibraries, trackTotal } = useFrameServices();
  const client = useQueryClient();
  const online = shownOnline(useServerStatus());
  const texts = useMemo(() => screenTexts(kind), [kind]);
  const loadedTracks = useStore(trackTotal, (s) => s.total);

  const [inlineError, setInlineError] = useState('');
  const clearError = useCallback(() => setInlineError(''), []);
  const reportTreeError = useCallback((message: string) => {
    setInlineError(message);
    notify(message, 'error');
  }, [notify]);
  const directories = useDirectoryTree(api, reportTreeError, clearError);

  // catalogue
  const librariesQuery = useQuery({ queryKey: queryKeys.libraries(), queryFn: ({ signal }) => api.listLibraries({ signal }) });
  const rootsQuery = useQuery({ queryKey: queryKeys.libraryRoots(), queryFn: ({ signal }) => api.listLibraryRoots({ signal }) });
  const libraries = useMemo(() => (librariesQuery.data ?? []).filter((l) => (l.kind || 'music') === kind), [librariesQuery.data, kind]);
  const roots = useMemo(() => rootsQuery.data ?? [], [rootsQuery.data]);
  const catalogueError = librariesQuery.error ?? rootsQuery.error;
  useEffect(() => {
    if (catalogueError) setInlineError(describeError(catalogueError));
  }, [catalogueError, librariesQuery.errorUpdatedAt, rootsQuery.errorUpdatedAt]);

  const [chosen, setChosen] = useState<string | null>(null);
  const selected = pickSelected(libraries, chosen);
  const [openLibraries, setOpenLibraries] = useState<ReadonlySet<string>>(new Set());
  useEffect(() => {
    const broken = libraries.filter((l) => l.directories.some((d) => d.missing)).map((l) => l.id);
    if (broken.length) setOpenLibraries((open) => (broken.every((id) => open.has(id)) ? open : new Set([...open, ...broken])));
  }, [libraries]);
  const toggleOpen = useCallback((id: string) => setOpenLibraries((open) => {
    const next = new Set(open);
    if (!next.delete(id)) next.add(id);
    return next;
  }), []);

  const reloadCatalogue = useCallback(() => Promise.all([
    client.invalidateQueries({ queryKey: queryKeys.libraries() }),
    client.invalidateQueries({ queryKey: queryKeys.libraryRoots() }),
  ]), [client]);
  const libraryChanged = useCallback(() => {
    reloadLibraries();
    void afterLibraryChange(client);
  }, [client, reloadLibraries]);

  // status and watcher
  const [pending, setPending] = useState<{ type: ScanType; seenRunning: boolean } | null>(null);
  const [scanRequest, setScanRequest] = useState<ScanType | null>(null);
  const statusQuery = useQuery({
    queryKey: queryKeys.libraryAdminStatus(),
    queryFn: ({ signal }) => api.libraryAdminStatus({ signal }),
    refetchInterval: (query) => {
      const s = query.state.data;
      const scanning = kind === 'music' ? s?.scanning : s?.audiobook?.scanning;
      return online && (scanning || pending) ? STATUS_POLL_MS : false;
    },
  });
  const watchQuery = useQuery({ queryKey: queryKeys.libraryWatch(), queryFn: ({ signal }) => api.libraryWatchStatus({ signal }) });
  const status = statusQuery.data;
  const scanning = (kind === 'music' ? status?.scanning : status?.audiobook?.scanning) ?? false;
  const count = kind === 'music' ? (status ? status.track_count : loadedTracks) : (status?.audiobook?.book_count ?? 0);

  const [explicitRefresh, setExplicitRefresh] = useState(false);
  const refreshStatus = useCallback(async () => {
    setExplicitRefresh(true);
    try {
      await Promise.all([statusQuery.refetch(), watchQuery.refetch()]);
    } finally {
      setExplicitRefresh(false);
    }
  }, [statusQuery, watchQuery]);

  // background scan completion: seen running, then not running any more
  const countRef = useRef(count);
  countRef.current = count;
  useEffect(() => {
    if (!pending) return;
    if (scanning) {
      if (!pending.seenRunning) setPending({ ...pending, seenRunning: true });
      return;
    }
    if (!pending.seenRunning) return;
    setPending(null);
    const n = countRef.current.toLocaleString();
    notify(kind === 'audiobook' ? `${scanWord(pending.type)}扫描完成，共 ${n} 本` : `${scanWord(pending.type)}扫描完成，${texts.d}共 ${n} 首`, 'success');
    libraryChanged();
  }, [pending, scanning, kind, notify, libraryChanged, texts]);

  // actions
  const [creating, setCreating] = useState(false);
  const create = useCallback(async (name: string): Promise<boolean> => {
    setCreating(true);
    try {
      const library = await api.createLibrary(name.trim(), kind);
      setChosen(library.id);
      setInlineError('');
      await reloadCatalogue();
      libraryChanged();
      reportGuideEvent('library-created', kind);
      notify(texts.created, 'success');
      return true;
    } catch (error) {
      setInlineError(is409(error) ? texts.createConflict : describeError(error));
      return false;
    } finally {
      setCreating(false);
    }
  }, [api, kind, reloadCatalogue, libraryChanged, notify, texts]);

  const rename = useCallback(async (library: Library) => {
    const answer = window.prompt(texts.renamePrompt, library.name)?.trim();
    if (!answer || answer === library.name) return;
    try {
      const renamed = await api.renameLibrary(library.id, answer);
      client.setQueryData<Library[]>(queryKeys.libraries(), (list) => list?.map((l) => (l.id === library.id ? { ...l, ...renamed } : l)));
      reloadLibraries();
      notify(texts.renamed, 'success');
    } catch (error) {
      setInlineError(is409(error) ? texts.renameConflict : describeError(error));
    }
  }, [api, client, notify, reloadLibraries, texts]);

  const remove = useCallback(async (library: Library) => {
    if (!window.confirm(texts.deleteConfirm(library.name))) return;
    try {
      await api.deleteLibrary(library.id);
      await reloadCatalogue();
      libraryChanged();
      notify(texts.deleted, 'success');
    } catch (error) {
      setInlineError(describeError(error));
    }
  }, [api, reloadCatalogue, libraryChanged, notify, texts]);

  const pickerRef = useRef<HTMLElement | null>(null);
  const openPicker = useCallback((library: Library) => {
    setChosen(library.id);
    setInlineError('');
    // The picker stands below the whole list: the focus goes with the view, so that Tab continues
    // in the picker rather than in the list the user just left.
    requestAnimationFrame(() => {
      pickerRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
      pickerRef.current?.focus({ preventScroll: true });
    });
    if (roots.length === 0) {
      reportTreeError(texts.noRootsError);
      return;
    }
    directories.openRoots(roots.map((r) => r.id));
  }, [roots, directories, reportTreeError, texts]);

  const [adding, setAdding] = useState(false);
  const afterMount = useCallback(async () => {
    await reloadCatalogue();
    libraryChanged();
    void directories.reloadExpanded();
    reportGuideEvent('directory-added', kind);
  }, [reloadCatalogue, libraryChanged, directories, kind]);

  const addOne = useCallback(async (key: string) => {
    if (!selected) {
      reportTreeError(texts.chooseLibraryFirst);
      return;
    }
    const { root, path } = splitKey(key);
    setAdding(true);
    try {
      await api.addLibraryDirectory(selected, root, path);
      await afterMount();
      notify(path === '' ? texts.rootAdded : texts.directoryAdded, 'success');
    } catch (error) {
      reportTreeError(is409(error) ? texts.directoryConflict : describeError(error));
    } finally {
      setAdding(false);
    }
  }, [api, selected, afterMount, notify, reportTreeError, texts]);

  const addChecked = useCallback(async () => {
    const checked = directories.tree.checked;
    if (!selected || checked.length === 0) return;
    setAdding(true);
    try {
      await api.addLibraryDirectories(selected, checked.map(splitKey));
      directories.clearChecked();
      await afterMount();
      notify(texts.batchAdded(checked.length), 'success');
    } catch (error) {
      reportTreeError(is409(error) ? texts.batchConflict : describeError(error));
    } finally {
      setAdding(false);
    }
  }, [api, selected, directories, afterMount, notify, reportTreeError, texts]);

  const removeDirectory = useCallback(async (library: Library, directory: Library['directories'][number]) => {
    if (!window.confirm(texts.removeConfirm)) return;
    try {
      await api.removeLibraryDirectory(library.id, directory.id);
    } catch (error) {
      reportTreeError(describeError(error));
      return;
    }
    directories.foldAfterRemoval(directory.path);
    await reloadCatalogue();
    libraryChanged();
    await directories.reloadExpanded().catch(() => undefined);
    notify(texts.removed, 'success');
  }, [api, directories, reloadCatalogue, libraryChanged, notify, reportTreeError, texts]);

  const [scanError, setScanError] = useState<{ message: string; missingEndpoint: boolean } | null>(null);
  const [lastResult, setLastResult] = useState<ScanResult | null>(null);
  const startScan = useCallback(async (type: ScanType) => {
    setScanRequest(type);
    setScanError(null);
    client.setQueryData<LibraryStatus>(queryKeys.libraryAdminStatus(), (s) => (s ? { ...s, scanning: true } : s));
    try {
      const result = type === 'full' ? await api.scanLibrary(kind) : await api.scanLibraryIncrementally(kind);
      if (type === 'full') reportGuideEvent('scan-started', kind);
      if (isBackgroundScan(result)) {
        setPending({ type, seenRunning: false });
        setLastResult(null);
        notify(`${scanWord(type)}扫描已开始，正在后台进行，可在下方查看进度`, 'info');
        void statusQuery.refetch();
      } else {
        setLastResult(result);
        libraryChanged();
        await statusQuery.refetch();
        notify(kind === 'audiobook'
          ? `${scanWord(type)}扫描完成，共 ${result.total.toLocaleString()} 本`
          : `${scanWord(type)}扫描完成，本次处理 ${result.processed.toLocaleString()} 首，曲库共 ${result.total.toLocaleString()} 首`, 'success');
      }
    } catch (error) {
      const missingEndpoint = isApiError(error) && (error.status === 404 || error.status === 405);
      setScanError({ message: describeError(error), missingEndpoint });
      void statusQuery.refetch();
    } finally {
      setScanRequest(null);
    }
  }, [api, client, kind, notify, libraryChanged, statusQuery]);

  const [controlling, setControlling] = useState(false);
  const controlScan = useCallback(async (action: ScanAction) => {
    setControlling(true);
    try {
      await api.controlLibraryScan(kind, action);
      if (action === 'cancel') {
        // a cancelled scan did not complete: no completion notice, but the catalogue may have moved
        setPending(null);
        libraryChanged();
      }
    } catch {
      // the next status answer shows the state
    } finally {
      setControlling(false);
      void statusQuery.refetch();
    }
  }, [api, kind, statusQuery, libraryChanged]);

  return {
    kind,
    texts,
    online,
    libraries,
    librariesLoaded: librariesQuery.isSuccess,
    roots,
    selected,
    selectedLibrary: libraries.find((l) => l.id === selected),
    openLibraries,
    toggleOpen,
    inlineError,
    reloadCatalogue,
    creating,
    create,
    rename,
    remove,
    pickerRef,
    openPicker,
    directories,
    adding,
    addOne,
    addChecked,
    removeDirectory,
    nodeKey,
    statusQuery,
    watchQuery,
    status,
    scanning,
    count,
    explicitRefresh,
    refreshStatus,
    scanRequest,
    scanError,
    lastResult,
    startScan,
    controlling,
    controlScan,
    controlState: scanControlState(kind, status),
  };
}

export type LibraryManager = ReturnType<typeof useLibraryManager>;
