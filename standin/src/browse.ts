import { HttpError, queryInt, sendJson } from './http.js';
import { trackPath, type LibraryRec, type TrackRec } from './library.js';
import type { Ctx, Router } from './router.js';
import type { Account } from './state.js';
import { requireMusic } from './tracks.js';
import { artworkPath, trackJson } from './trackjson.js';

interface Folder {
  lib: LibraryRec;
  mount: LibraryRec['directories'][number];
  rel: string;
  dirs: Map<string, TrackRec | undefined>;
  tracks: TrackRec[];
}

function basename(p: string): string {
  return p.slice(p.lastIndexOf('/') + 1) || p;
}

function cleanRel(raw: string): string {
  const parts = raw.split('/').filter((p) => p !== '' && p !== '.');
  if (parts.some((p) => p === '..')) throw new HttpError(400, 'invalid path');
  return parts.join('/');
}

/** The library's mounts, or one folder of a mount with its sub-folders and tracks. */
function locate(ctx: Ctx, a: Account): { lib: LibraryRec; mounts?: LibraryRec['directories']; folder?: Folder } {
  const { st } = ctx;
  const lib = st.library.libraries.find((l) => l.id === ctx.params.id);
  if (!lib || lib.kind !== 'music' || !st.allowedLibraries(a).has(lib.id)) throw new HttpError(404, 'library not found');
  const rel = cleanRel(ctx.query.get('path') ?? '');
  const mountRaw = ctx.query.get('mount')?.trim();
  if (!mountRaw) {
    if (lib.directories.length !== 1) {
      if (rel) throw new HttpError(400, 'mount is required with a path');
      return { lib, mounts: lib.directories };
    }
  }
  const mount = mountRaw ? lib.directories.find((d) => String(d.id) === mountRaw) : lib.directories[0];
  if (!mount) throw new HttpError(404, 'mount not found');
  const abs = rel ? `${mount.path}/${rel}` : mount.path;
  const folder: Folder = { lib, mount, rel, dirs: new Map(), tracks: [] };
  const allowed = st.allowedLibraries(a);
  for (const t of st.library.tracks) {
    if (t.libraryId !== lib.id || !st.visible(a, t, allowed)) continue;
    const p = trackPath(t);
    if (!p.startsWith(abs + '/')) continue;
    const rest = p.slice(abs.length + 1);
    const slash = rest.indexOf('/');
    if (slash < 0) folder.tracks.push(t);
    else {
      const name = rest.slice(0, slash);
      if (!folder.dirs.has(name) || (!folder.dirs.get(name) && t.hasArtwork)) folder.dirs.set(name, t.hasArtwork ? t : undefined);
    }
  }
  if (rel && folder.tracks.length === 0 && folder.dirs.size === 0) throw new HttpError(404, 'folder not found');
  folder.tracks.sort((x, y) => x.discNumber - y.discNumber || x.trackNumber - y.trackNumber || x.idx - y.idx);
  return { lib, folder };
}

export function registerBrowse(r: Router): void {
  r.get('/api/v1/libraries/:id/browse', (ctx) => {
    const a = requireMusic(ctx);
    const { lib, mounts, folder } = locate(ctx, a);
    const libCrumb = { label: lib.name, path: '' };
    if (mounts) {
      sendJson(ctx.res, 200, { level: 'mounts', path: '', mounts: mounts.map((d) => ({ id: d.id, name: basename(d.path), path: d.path })), directories: [], tracks: [], track_ids: [], total: 0, breadcrumb: [libCrumb] });
      return;
    }
    const f = folder!;
    const limit = queryInt(ctx.query, 'limit', 100, 0, 1000);
    const offset = queryInt(ctx.query, 'offset', 0);
    const names = [...f.dirs.keys()].sort((x, y) => x.localeCompare(y, 'zh-CN'));
    const artwork: Record<string, string> = {};
    for (const n of names) {
      const t = f.dirs.get(n);
      if (t) artwork[n] = artworkPath(t).replace('size=128', 'size=256');
    }
    const mountName = basename(f.mount.path);
    const segs = f.rel ? f.rel.split('/') : [];
    sendJson(ctx.res, 200, {
      level: 'folders',
      path: f.rel,
      mount_id: f.mount.id,
      mount_name: mountName,
      directories: names,
      directory_artwork_urls: artwork,
      tracks: f.tracks.slice(offset, offset + limit).map((t) => trackJson(t, ctx.st.options.seed)),
      track_ids: f.tracks.map((t) => t.id),
      total: f.tracks.length,
      breadcrumb: [
        ...(f.lib.directories.length > 1 ? [libCrumb] : []),
        { label: mountName, mount_id: f.mount.id, path: '' },
        ...segs.map((s, i) => ({ label: s, mount_id: f.mount.id, path: segs.slice(0, i + 1).join('/') })),
      ],
    });
  });

  r.get('/api/v1/libraries/:id/browse/ids', (ctx) => {
    const a = requireMusic(ctx);
    const { folder } = locate(ctx, a);
    sendJson(ctx.res, 200, { ids: folder ? folder.tracks.map((t) => t.id) : [] });
  });
}
