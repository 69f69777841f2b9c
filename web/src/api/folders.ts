// Browsing a music library folder by folder: its mounts, then directories and tracks.
import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import { list, listOf, num, obj, optNum, optText, pick, text, textList } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';

export interface FolderMount {
  id: number;
  name: string;
  path: string;
}

export interface FolderCrumb {
  label: string;
  mount_id?: number;
  path: string;
}

export interface FolderListing {
  path: string;
  directories: string[];
  /** Directory name → signed image URL. */
  directory_artwork_urls: Record<string, string>;
  tracks: Track[];
  track_ids: string[];
  total: number;
  level: 'mounts' | 'folders';
  mounts: FolderMount[];
  mount_id?: number;
  mount_name?: string;
  breadcrumb: FolderCrumb[];
}

export interface FolderQuery {
  libraryId: string;
  mount?: number;
  path: string;
  limit?: number;
  offset?: number;
  signal?: AbortSignal;
}

function readArtwork(value: unknown, core: ApiCore): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, url] of Object.entries(obj(value))) {
    if (typeof url !== 'string' || url.trim() === '' || Array.isArray(value)) continue;
    try {
      out[name] = core.sign(new URL(url, `${core.base}/`).toString());
    } catch {
      // an address that does not parse shows the folder icon instead
    }
  }
  return out;
}

export function readFolderListing(value: unknown, requestedPath: string, core: ApiCore): FolderListing {
  const raw = obj(value);
  const tracks = normalizeTracks(raw.tracks, core.base);
  const out: FolderListing = {
    path: text(raw.path, requestedPath),
    directories: list(raw.directories).filter((d): d is string => typeof d === 'string' && d !== ''),
    directory_artwork_urls: readArtwork(raw.directory_artwork_urls, core),
    tracks,
    track_ids: textList(raw.track_ids),
    total: num(raw.total, tracks.length),
    level: raw.level === 'mounts' ? 'mounts' : 'folders',
    mounts: listOf(
      raw.mounts,
      (m) => {
        const r = obj(m);
        return { id: num(r.id, NaN), name: text(r.name), path: text(r.path) };
      },
      (m) => Number.isFinite(m.id),
    ),
    breadcrumb: listOf(
      raw.breadcrumb,
      (c) => {
        const r = obj(c);
        const crumb: FolderCrumb = { label: text(r.label), path: text(r.path) };
        const mount = optNum(pick(r, 'mount_id', 'mountId'));
        if (mount !== undefined) crumb.mount_id = mount;
        return crumb;
      },
      (c) => c.label !== '',
    ),
  };
  const mountId = optNum(pick(raw, 'mount_id', 'mountId'));
  if (mountId !== undefined) out.mount_id = mountId;
  const mountName = optText(pick(raw, 'mount_name', 'mountName'));
  if (mountName !== undefined) out.mount_name = mountName;
  return out;
}

export function folderOps(core: ApiCore) {
  return {
    async browseLibrary(q: FolderQuery): Promise<FolderListing> {
      // `path` is always sent, even empty (the top of the mount); the rest only when given.
      const target = `${apiPath`/api/v1/libraries/${q.libraryId}/browse`}?path=${encodeURIComponent(q.path)}`;
      const answer = await core.get(target, { query: { mount: q.mount, limit: q.limit, offset: q.offset }, signal: q.signal });
      return readFolderListing(answer, q.path, core);
    },
    async browseLibraryTrackIds(q: Omit<FolderQuery, 'limit' | 'offset'>): Promise<string[]> {
      const target = `${apiPath`/api/v1/libraries/${q.libraryId}/browse/ids`}?path=${encodeURIComponent(q.path)}`;
      const raw = obj(await core.get(target, { query: { mount: q.mount }, signal: q.signal }));
      return textList(raw.ids);
    },
  };
}
