// Library administration: roots, libraries and their directories, scans, status and the watcher.
import type { ApiCore } from './core/apiCore';
import { LONG_TIMEOUT_MS } from './core/options';
import { apiPath, encodePathSegment } from './core/url';
import { flag, listOf, num, obj, optNum, optText, pick, text, type Raw } from './model/coerce';
import { type Library, type LibraryKind, type LibraryDirectory, normalizeLibrary, normalizeLibraryDirectory } from './model/library';
import { normalizeTracks, type Track } from './model/track';

export type MediaKind = 'music' | 'audiobook';
export type ScanAction = 'pause' | 'resume' | 'cancel';

export interface LibraryRoot {
  id: string;
  name: string;
  path: string;
}

export interface RootDirectory {
  name: string;
  path: string;
  absolute_path: string;
  occupied: boolean;
  library_name?: string;
  has_children: boolean;
}

export interface RootListing {
  root: string;
  path: string;
  absolute_path: string;
  occupied: boolean;
  library_name?: string;
  directories: RootDirectory[];
}

export interface ScanResult {
  tracks: Track[];
  status?: string;
  accepted?: boolean;
  total: number;
  processed: number;
  scan_id: string;
  mode: string;
  scanned_at: string;
}

export interface StageProgress {
  total: number;
  processed: number;
  pending: number;
  running: number;
  failed: number;
  rate_per_second: number;
  remaining_seconds?: number;
  control_state?: string;
  current?: { id: string; title: string; artist?: string };
}

export interface IngestionStatus {
  files_discovered: number;
  files_total?: number;
  local_extract: StageProgress;
  network_fill: StageProgress;
}

export interface StatusLibrary {
  id: string;
  name: string;
  track_count: number;
  total_size_bytes: number;
  directories: LibraryDirectory[];
}

export interface AudiobookStatusLibrary {
  id: string;
  name: string;
  book_count: number;
  chapter_count: number;
  tagged_book_count: number;
  tag_count: number;
  total_size_bytes: number;
  directories: LibraryDirectory[];
}

export interface AudiobookScanStatus {
  book_count: number;
  chapter_count: number;
  tagged_book_count: number;
  tag_count: number;
  total_size_bytes: number;
  libraries: AudiobookStatusLibrary[];
  scanning: boolean;
  scan_run_id?: string;
  scan_state?: string;
  scan_control_state?: string;
  scan_discovered?: number;
  scan_processed?: number;
  scan_queued: number;
  scan_failed: number;
  last_scanned_at: string | null;
  last_error: string | null;
}

export interface LibraryStatus {
  directory?: string;
  libraries: StatusLibrary[];
  track_count: number;
  total_size_bytes: number;
  scanning: boolean;
  scan_state?: string;
  scan_control_state?: string;
  permission_required: boolean;
  last_scanned_at: string | null;
  last_error: string | null;
  media_extract_concurrency?: number;
  media_scrape_concurrency?: number;
  ingestion?: IngestionStatus;
  audiobook?: AudiobookScanStatus;
}

export interface WatchStatus {
  enabled: boolean;
  active: boolean;
  last_error: string;
}

/** Any value but false, 0, empty text, null or absent. */
export function truthy(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== '';
}

const snakeToCamel = (name: string) => name.replace(/_([a-z])/g, (_, c: string) => c.toUpperCase());
/** The snake_case name, else its camelCase spelling. */
const either = (raw: Raw, name: string) => pick(raw, name, snakeToCamel(name));
const optional = <T>(value: T | undefined, into: Record<string, unknown>, name: string) => {
  if (value !== undefined) into[name] = value;
};

export function readLibraryRoots(value: unknown): LibraryRoot[] {
  return listOf(obj(value).roots, (item) => {
    const raw = obj(item);
    return { id: text(raw.id), name: text(raw.name), path: text(raw.path) };
  });
}

function readRootDirectory(value: unknown): RootDirectory {
  const raw = obj(value);
  const out: RootDirectory = { name: text(raw.name), path: text(raw.path), absolute_path: text(raw.absolute_path), occupied: truthy(raw.occupied), has_children: truthy(raw.has_children) };
  optional(optText(raw.library_name), out as unknown as Record<string, unknown>, 'library_name');
  return out;
}

export function readRootListing(value: unknown, root: string, path: string): RootListing {
  const raw = obj(value);
  const out: RootListing = {
    root: text(raw.root, root),
    path: text(raw.path, path),
    absolute_path: text(raw.absolute_path),
    occupied: truthy(raw.occupied),
    directories: listOf(raw.directories, readRootDirectory),
  };
  optional(optText(raw.library_name), out as unknown as Record<string, unknown>, 'library_name');
  return out;
}

/** `root=…&path=…` with each path segment encoded on its own and the slashes kept. */
export function browseQuery(root: string, path: string): string {
  const segments = path.split('/').map(encodePathSegment).join('/');
  return `${new URLSearchParams({ root }).toString()}&path=${segments}`;
}

export function readScanResult(value: unknown, base: string): ScanResult {
  const raw = obj(value);
  const tracks = normalizeTracks(raw.tracks, base);
  const status = optText(raw.status);
  const out: ScanResult = {
    tracks,
    total: num(raw.total, tracks.length),
    processed: num(raw.processed, tracks.length),
    scan_id: text(pick(raw, 'scan_id', 'scanId')),
    mode: text(raw.mode),
    scanned_at: text(pick(raw, 'scanned_at', 'scannedAt')),
  };
  if (status !== undefined) {
    out.status = status;
    out.accepted = status === 'started';
  }
  return out;
}

/** A scan that goes on in the background, rather than one answered when done. */
export function isBackgroundScan(result: ScanResult): boolean {
  return result.accepted === true || result.status === 'started';
}

export function readStageProgress(value: unknown): StageProgress {
  const raw = obj(value);
  const out: StageProgress = {
    total: num(raw.total),
    processed: num(raw.processed),
    pending: num(raw.pending),
    running: num(raw.running),
    failed: num(raw.failed),
    rate_per_second: num(either(raw, 'rate_per_second')),
  };
  const remaining = num(either(raw, 'remaining_seconds'));
  if (remaining) out.remaining_seconds = remaining;
  const control = optText(either(raw, 'control_state'));
  if (control !== undefined) out.control_state = control;
  const current = raw.current;
  if (typeof current === 'object' && current !== null && !Array.isArray(current) && Object.keys(current).length > 0) {
    const c = obj(current);
    const artist = optText(c.artist);
    out.current = { id: text(c.id), title: text(c.title), ...(artist !== undefined ? { artist } : {}) };
  }
  return out;
}

function readIngestion(value: unknown): IngestionStatus {
  const raw = obj(value);
  const out: IngestionStatus = {
    files_discovered: num(either(raw, 'files_discovered')),
    local_extract: readStageProgress(either(raw, 'local_extract')),
    network_fill: readStageProgress(either(raw, 'network_fill')),
  };
  const total = num(either(raw, 'files_total'));
  if (total) out.files_total = total;
  return out;
}

const directoriesOf = (raw: Raw) => listOf(raw.directories, normalizeLibraryDirectory);
const textOrNull = (value: unknown) => optText(value) ?? null;

function readAudiobookStatus(value: unknown): AudiobookScanStatus {
  const raw = obj(value);
  const n = (name: string) => num(either(raw, name));
  const out: AudiobookScanStatus = {
    book_count: n('book_count'),
    chapter_count: n('chapter_count'),
    tagged_book_count: n('tagged_book_count'),
    tag_count: n('tag_count'),
    total_size_bytes: n('total_size_bytes'),
    libraries: listOf(raw.libraries, (item) => {
      const l = obj(item);
      const ln = (name: string) => num(either(l, name));
      return {
        id: text(l.id),
        name: text(l.name),
        book_count: ln('book_count'),
        chapter_count: ln('chapter_count'),
        tagged_book_count: ln('tagged_book_count'),
        tag_count: ln('tag_count'),
        total_size_bytes: ln('total_size_bytes'),
        directories: directoriesOf(l),
      };
    }),
    scanning: flag(raw.scanning),
    scan_queued: n('scan_queued'),
    scan_failed: n('scan_failed'),
    last_scanned_at: textOrNull(either(raw, 'last_scanned_at')),
    last_error: textOrNull(either(raw, 'last_error')),
  };
  const into = out as unknown as Record<string, unknown>;
  for (const name of ['scan_run_id', 'scan_state', 'scan_control_state']) optional(optText(either(raw, name)), into, name);
  for (const name of ['scan_discovered', 'scan_processed']) optional(optNum(either(raw, name)), into, name);
  return out;
}

export function readLibraryStatus(value: unknown): LibraryStatus {
  const raw = obj(value);
  const out: LibraryStatus = {
    libraries: listOf(raw.libraries, (item) => {
      const l = obj(item);
      return { id: text(l.id), name: text(l.name), track_count: num(either(l, 'track_count')), total_size_bytes: num(l.total_size_bytes), directories: directoriesOf(l) };
    }),
    track_count: num(either(raw, 'track_count')),
    total_size_bytes: num(either(raw, 'total_size_bytes')),
    scanning: flag(raw.scanning),
    permission_required: flag(raw.permission_required),
    last_scanned_at: textOrNull(either(raw, 'last_scanned_at')),
    last_error: textOrNull(either(raw, 'last_error')),
  };
  const into = out as unknown as Record<string, unknown>;
  optional(optText(raw.directory), into, 'directory');
  for (const name of ['scan_state', 'scan_control_state']) optional(optText(either(raw, name)), into, name);
  for (const name of ['media_extract_concurrency', 'media_scrape_concurrency']) {
    const v = either(raw, name);
    if (v !== undefined) out[name as 'media_extract_concurrency'] = num(v);
  }
  if (raw.ingestion !== undefined && raw.ingestion !== null) out.ingestion = readIngestion(raw.ingestion);
  if (raw.audiobook !== undefined && raw.audiobook !== null) out.audiobook = readAudiobookStatus(raw.audiobook);
  return out;
}

export function readWatchStatus(value: unknown): WatchStatus {
  const raw = obj(value);
  return { enabled: flag(raw.enabled), active: flag(raw.active), last_error: text(either(raw, 'last_error')) };
}

/** The object under `name` when the answer has one, else the whole answer. */
const under = (value: unknown, name: string) => {
  const raw = obj(value);
  return typeof raw[name] === 'object' && raw[name] !== null ? raw[name] : value;
};

export function libraryAdminOps(core: ApiCore) {
  const scan = async (path: string, kind?: MediaKind) =>
    readScanResult(await core.post(path, undefined, { query: { kind }, timeoutMs: LONG_TIMEOUT_MS }), core.base);
  return {
    async listLibraryRoots(call: { signal?: AbortSignal } = {}): Promise<LibraryRoot[]> {
      return readLibraryRoots(await core.get('/api/v1/admin/library-roots', { signal: call.signal }));
    },
    async createLibrary(name: string, kind: LibraryKind = 'music'): Promise<Library> {
      const answer = await core.post('/api/v1/admin/libraries', { name, kind });
      const library = normalizeLibrary(under(answer, 'library'), { defaultKind: kind, withoutDirectories: true });
      return library;
    },
    async renameLibrary(id: string, name: string): Promise<Pick<Library, 'id' | 'name' | 'created_at' | 'track_count'>> {
      const raw = obj(under(await core.put(apiPath`/api/v1/admin/libraries/${id}`, { name }), 'library'));
      return { id: text(raw.id), name: text(raw.name), created_at: text(raw.created_at), track_count: num(raw.track_count) };
    },
    async deleteLibrary(id: string): Promise<void> {
      await core.delete(apiPath`/api/v1/admin/libraries/${id}`);
    },
    async browseLibraryRoot(root: string, path: string, call: { signal?: AbortSignal } = {}): Promise<RootListing> {
      const answer = await core.get(`/api/v1/admin/library-roots/browse?${browseQuery(root, path)}`, { signal: call.signal });
      return readRootListing(answer, root, path);
    },
    async addLibraryDirectory(libraryId: string, root: string, path: string): Promise<LibraryDirectory> {
      const answer = await core.post(apiPath`/api/v1/admin/libraries/${libraryId}/directories`, { root, path });
      return normalizeLibraryDirectory(under(answer, 'directory'));
    },
    async addLibraryDirectories(libraryId: string, directories: ReadonlyArray<{ root: string; path: string }>): Promise<LibraryDirectory[]> {
      const answer = await core.post(apiPath`/api/v1/admin/libraries/${libraryId}/directories/batch`, { directories: directories.map(({ root, path }) => ({ root, path })) });
      return listOf(obj(answer).directories, normalizeLibraryDirectory);
    },
    async removeLibraryDirectory(libraryId: string, directoryId: number): Promise<void> {
      await core.delete(apiPath`/api/v1/admin/libraries/${libraryId}/directories/${String(directoryId)}`);
    },
    /** A full scan; with no kind the server picks. */
    scanLibrary(kind?: MediaKind): Promise<ScanResult> {
      return scan('/api/v1/library/scan', kind);
    },
    /** An incremental scan, answered as a whole scan result. */
    scanLibraryIncrementally(kind?: MediaKind): Promise<ScanResult> {
      return scan('/api/v1/library/scan/incremental', kind);
    },
    async controlLibraryScan(kind: MediaKind, action: ScanAction): Promise<void> {
      await core.post('/api/v1/library/scan/control', { action }, { query: { kind } });
    },
    /** The whole status: libraries, scan state, ingestion and the audiobook side. */
    async libraryAdminStatus(call: { signal?: AbortSignal } = {}): Promise<LibraryStatus> {
      return readLibraryStatus(await core.get('/api/v1/library/status', { signal: call.signal }));
    },
    async libraryWatchStatus(call: { signal?: AbortSignal } = {}): Promise<WatchStatus> {
      return readWatchStatus(await core.get('/api/v1/library/watch', { signal: call.signal }));
    },
    async setLibraryWatchEnabled(enabled: boolean): Promise<WatchStatus> {
      return readWatchStatus(await core.put('/api/v1/library/watch', { enabled }));
    },
  };
}
