import { overlaps, resolveInRoot, ROOTS, type Root } from './fstree.js';
import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import { trackPath, type LibraryRec } from './library.js';
import type { Ctx, Router } from './router.js';
import { requireAdmin } from './session.js';
import type { State } from './state.js';

function tree(st: State) {
  return st.scan.tree;
}

/** Each book belongs to the audiobook library whose mounted directory holds its files (none: unseen). */
export function reassignBooks(st: State): void {
  const mounts = st.library.libraries.filter((l) => l.kind === 'audiobook').flatMap((l) => l.directories.map((d) => ({ lib: l.id, path: d.path })));
  for (const b of st.books) {
    const first = b.chapters[0] && st.bookTracks.get(b.chapters[0].track_id);
    const path = first ? trackPath(first) : '';
    b.library_id = mounts.find((m) => path.startsWith(m.path + '/'))?.lib ?? '';
  }
}

/** A server set up from nothing: no library, and the first-run guide still to do. */
export function freshen(st: State): void {
  st.library.libraries.length = 0;
  st.library.reassign();
  reassignBooks(st);
  st.onboardingCompleted = false;
}

function root(id: unknown): Root {
  const r = ROOTS.find((x) => x.id === id);
  if (!r) throw new HttpError(400, 'unknown root');
  return r;
}

function library(st: State, id: string): LibraryRec {
  const l = st.library.libraries.find((x) => x.id === id);
  if (!l) throw new HttpError(404, 'library not found');
  return l;
}

function libraryName(st: State, raw: unknown, kind: string, self?: string): string {
  const name = typeof raw === 'string' ? raw.trim() : '';
  if (!name || name.length > 100) throw new HttpError(400, 'invalid library name');
  if (st.library.libraries.some((l) => l.kind === kind && l.name === name && l.id !== self)) throw new HttpError(409, 'library name already exists');
  return name;
}

function libraryJson(st: State, l: LibraryRec) {
  return { ...l, directories: l.directories.map((d) => ({ ...d })), ...st.libraryTotals(l.id) };
}

/** The mounted directory that overlaps a path, if any. */
function mountedOverlap(st: State, abs: string) {
  for (const l of st.library.libraries) for (const d of l.directories) if (overlaps(d.path, abs)) return { library: l, directory: d };
  return undefined;
}

/** The library that already holds a directory: it is mounted itself or lies inside a mount. */
function holder(st: State, abs: string): LibraryRec | undefined {
  return st.library.libraries.find((l) => l.directories.some((d) => abs === d.path || abs.startsWith(d.path + '/')));
}

/** Checks a list of directories to mount: each must exist and overlap nothing mounted nor each other. */
function checkMounts(ctx: Ctx, raw: unknown[]): string[] {
  const out: string[] = [];
  for (const e of raw) {
    if (!e || typeof e !== 'object') throw new HttpError(400, 'invalid request body');
    const { root: rid, path } = e as Record<string, unknown>;
    if (typeof path !== 'string') throw new HttpError(400, 'invalid request body');
    const abs = resolveInRoot(root(rid), path);
    if (!abs) throw new HttpError(400, 'invalid path');
    if (!tree(ctx.st).exists(abs)) throw new HttpError(404, 'directory not found');
    if (mountedOverlap(ctx.st, abs) || out.some((o) => overlaps(o, abs))) throw new HttpError(409, 'directory overlaps an existing library directory');
    out.push(abs);
  }
  return out;
}

export function registerLibraryAdmin(r: Router): void {
  r.get('/api/v1/admin/library-roots', (ctx) => {
    requireAdmin(ctx);
    sendJson(ctx.res, 200, { roots: ROOTS });
  });

  r.get('/api/v1/admin/library-roots/browse', (ctx) => {
    requireAdmin(ctx);
    const rt = root(ctx.query.get('root'));
    const rel = ctx.query.get('path') ?? '';
    const abs = resolveInRoot(rt, rel);
    if (!abs) throw new HttpError(400, 'invalid path');
    const t = tree(ctx.st);
    if (!t.exists(abs)) throw new HttpError(404, 'directory not found');
    const relClean = abs === rt.path ? '' : abs.slice(rt.path.length + 1);
    const here = holder(ctx.st, abs);
    sendJson(ctx.res, 200, {
      root: rt.id,
      path: relClean,
      absolute_path: abs,
      occupied: here !== undefined,
      library_name: here?.name,
      directories: t.list(abs).map((name) => {
        const childAbs = `${abs}/${name}`;
        const occ = holder(ctx.st, childAbs);
        return { name, path: relClean ? `${relClean}/${name}` : name, absolute_path: childAbs, occupied: occ !== undefined, library_name: occ?.name, has_children: t.list(childAbs).length > 0 };
      }),
    });
  });

  r.post('/api/v1/admin/libraries', async (ctx) => {
    requireAdmin(ctx);
    const body = await readJson(ctx.req);
    const kind = body.kind === undefined ? 'music' : body.kind;
    if (kind !== 'music' && kind !== 'audiobook') throw new HttpError(400, 'invalid kind');
    const lib = ctx.st.library;
    const l: LibraryRec = { id: `lib-${lib.nextLibraryId++}`, name: libraryName(ctx.st, body.name, kind), kind, created_at: new Date().toISOString(), directories: [] };
    lib.libraries.push(l);
    ctx.st.events.emit('library.updated', { reason: 'library-created', library_id: l.id });
    sendJson(ctx.res, 201, { library: libraryJson(ctx.st, l) });
  });

  r.put('/api/v1/admin/libraries/:id', async (ctx) => {
    requireAdmin(ctx);
    const l = library(ctx.st, ctx.params.id);
    const body = await readJson(ctx.req);
    l.name = libraryName(ctx.st, body.name, l.kind, l.id);
    sendJson(ctx.res, 200, { library: libraryJson(ctx.st, l) });
  });

  r.delete('/api/v1/admin/libraries/:id', (ctx) => {
    requireAdmin(ctx);
    const l = library(ctx.st, ctx.params.id);
    const lib = ctx.st.library;
    lib.libraries.splice(lib.libraries.indexOf(l), 1);
    for (const a of ctx.st.accounts.values()) a.libraries.delete(l.id);
    lib.reassign();
    reassignBooks(ctx.st);
    ctx.st.events.emit('library.updated', { reason: 'library-deleted', library_id: l.id });
    sendNoContent(ctx.res);
  });

  const mount = (ctx: Ctx, l: LibraryRec, paths: string[]) => {
    const added = paths.map((path) => {
      const d = { id: ctx.st.library.nextDirectoryId++, library_id: l.id, path, sort_order: l.directories.length, missing: false };
      l.directories.push(d);
      return d;
    });
    ctx.st.library.reassign();
    reassignBooks(ctx.st);
    ctx.st.events.emit('library.updated', { reason: 'directory-added', library_id: l.id });
    return added;
  };

  r.post('/api/v1/admin/libraries/:id/directories', async (ctx) => {
    requireAdmin(ctx);
    const l = library(ctx.st, ctx.params.id);
    const body = await readJson(ctx.req);
    const [d] = mount(ctx, l, checkMounts(ctx, [body]));
    sendJson(ctx.res, 201, { directory: d });
  });

  r.post('/api/v1/admin/libraries/:id/directories/batch', async (ctx) => {
    requireAdmin(ctx);
    const l = library(ctx.st, ctx.params.id);
    const body = await readJson(ctx.req);
    if (!Array.isArray(body.directories) || body.directories.length === 0) throw new HttpError(400, 'invalid request body');
    sendJson(ctx.res, 201, { directories: mount(ctx, l, checkMounts(ctx, body.directories)) });
  });

  r.delete('/api/v1/admin/libraries/:id/directories/:dir', (ctx) => {
    requireAdmin(ctx);
    const l = library(ctx.st, ctx.params.id);
    const i = l.directories.findIndex((d) => String(d.id) === ctx.params.dir);
    if (i < 0) throw new HttpError(404, 'directory not found');
    l.directories.splice(i, 1);
    ctx.st.library.reassign();
    reassignBooks(ctx.st);
    ctx.st.events.emit('library.updated', { reason: 'directory-removed', library_id: l.id });
    sendNoContent(ctx.res);
  });
}
