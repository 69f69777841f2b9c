import { flag, listOf, num, obj, text } from './coerce';

export type LibraryKind = 'music' | 'audiobook' | (string & {});

/** A folder that belongs to a library. */
export interface LibraryDirectory {
  id: number;
  library_id: string;
  path: string;
  sort_order: number;
  /** The server no longer finds the folder on disk. */
  missing: boolean;
}

/** One media library. */
export interface Library {
  id: string;
  name: string;
  kind: LibraryKind;
  created_at: string;
  directories: LibraryDirectory[];
  track_count: number;
  total_size_bytes: number;
}

export function normalizeLibraryDirectory(value: unknown): LibraryDirectory {
  const raw = obj(value);
  return {
    id: num(raw.id),
    library_id: text(raw.library_id),
    path: text(raw.path),
    sort_order: num(raw.sort_order),
    missing: flag(raw.missing),
  };
}

export interface LibraryReadOptions {
  /** Kind when the answer gives none (audiobook entries read "audiobook"). */
  defaultKind?: LibraryKind;
  /** Leave the directory list empty whatever the answer holds. */
  withoutDirectories?: boolean;
}

export function normalizeLibrary(value: unknown, read: LibraryReadOptions = {}): Library {
  const raw = obj(value);
  return {
    id: text(raw.id),
    name: text(raw.name),
    kind: text(raw.kind, read.defaultKind ?? 'music'),
    created_at: text(raw.created_at),
    directories: read.withoutDirectories ? [] : listOf(raw.directories, normalizeLibraryDirectory),
    track_count: num(raw.track_count),
    total_size_bytes: num(raw.total_size_bytes),
  };
}

/** Libraries of an answer's array; entries without an id are dropped. */
export function normalizeLibraries(value: unknown): Library[] {
  return listOf(value, (item) => normalizeLibrary(item), (library) => library.id !== '');
}
