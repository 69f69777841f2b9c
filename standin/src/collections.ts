import { HttpError, readJson, sendJson } from './http.js';
import { trackPath } from './library.js';
import type { Ctx, Router } from './router.js';
import { requireUser } from './session.js';
import type { Account, State } from './state.js';

export interface PlaylistRec {
  id: string;
  name: string;
  track_ids: string[];
  created_at: string;
  updated_at: string;
}

export interface UserCollections {
  revision: number;
  favorites: string[];
  playlists: PlaylistRec[];
}

export function collectionsOf(st: State, a: Account): UserCollections {
  let c = st.collections.get(a.id);
  if (!c) {
    c = { revision: 0, favorites: [], playlists: [] };
    st.collections.set(a.id, c);
  }
  return c;
}

export function snapshot(c: UserCollections) {
  return {
    revision: c.revision,
    favorite_track_ids: [...c.favorites],
    playlists: c.playlists.map((p) => ({ ...p, track_ids: [...p.track_ids], cover_url: p.track_ids.length ? `api/v1/tracks/${encodeURIComponent(p.track_ids[0])}/artwork?size=256` : undefined })),
  };
}

function knownTrack(ctx: Ctx, a: Account, id: string): string {
  const t = ctx.st.library.byId.get(id);
  if (!t || !ctx.st.allowedLibraries(a).has(t.libraryId)) throw new HttpError(404, 'track not found');
  return id;
}

function playlist(c: UserCollections, id: string): PlaylistRec {
  const p = c.playlists.find((x) => x.id === id);
  if (!p) throw new HttpError(404, 'playlist not found');
  return p;
}

function playlistName(v: unknown): string {
  const name = typeof v === 'string' ? v.trim() : '';
  if (!name || name.length > 200) throw new HttpError(400, 'invalid playlist name');
  return name;
}

/** The client's proposed id when it is usable and free. */
function clientPlaylistId(v: unknown, c: UserCollections): string | undefined {
  if (typeof v !== 'string') return undefined;
  const id = v.trim();
  if (!id || id.length > 200 || !/^[\w.:-]+$/.test(id) || c.playlists.some((p) => p.id === id)) return undefined;
  return id;
}

function textList(v: unknown): string[] {
  if (!Array.isArray(v)) return [];
  return [...new Set(v.filter((x): x is string => typeof x === 'string').map((x) => x.trim()).filter(Boolean))];
}

export function registerCollections(r: Router): void {
  /** Runs a change for the signed-in user and answers the whole snapshot. */
  const change = (fn: (ctx: Ctx, a: Account, c: UserCollections) => void | Promise<void>, status = 200) => async (ctx: Ctx) => {
    const a = requireUser(ctx);
    const c = collectionsOf(ctx.st, a);
    await fn(ctx, a, c);
    c.revision++;
    sendJson(ctx.res, status, snapshot(c));
  };
  const now = () => new Date().toISOString();

  r.get('/api/v1/me/collections', (ctx) => {
    const a = requireUser(ctx);
    sendJson(ctx.res, 200, snapshot(collectionsOf(ctx.st, a)));
  });

  r.put('/api/v1/me/favorites/:trackId', change((ctx, a, c) => {
    const id = knownTrack(ctx, a, ctx.params.trackId);
    if (!c.favorites.includes(id)) c.favorites.push(id);
  }));
  r.delete('/api/v1/me/favorites/:trackId', change((ctx, _a, c) => {
    c.favorites = c.favorites.filter((x) => x !== ctx.params.trackId);
  }));

  r.post('/api/v1/me/playlists', change(async (ctx, _a, c) => {
    const body = await readJson(ctx.req);
    const name = playlistName(body.name);
    // Servers differ: some keep the client's id, others name their own playlists and clients
    // find theirs by name. This one does either, as the test knob says.
    const serial = ctx.st.nextPlaylistId++;
    const policy = ctx.st.playlistIds;
    const adopt = policy === 'adopt' || (policy === 'alternate' && serial % 2 === 0);
    const id = adopt ? clientPlaylistId(body.id, c) : undefined;
    const p = { id: id ?? `pl-${serial}`, name, track_ids: [], created_at: now(), updated_at: now() };
    c.playlists.push(p);
  }, 201));

  r.patch('/api/v1/me/playlists/:id', change(async (ctx, _a, c) => {
    const body = await readJson(ctx.req);
    const p = playlist(c, ctx.params.id);
    p.name = playlistName(body.name);
    p.updated_at = now();
  }));

  r.delete('/api/v1/me/playlists/:id', change((ctx, _a, c) => {
    playlist(c, ctx.params.id);
    c.playlists = c.playlists.filter((p) => p.id !== ctx.params.id);
  }));

  r.put('/api/v1/me/playlists/:id/tracks/:trackId', change((ctx, a, c) => {
    const p = playlist(c, ctx.params.id);
    const id = knownTrack(ctx, a, ctx.params.trackId);
    if (!p.track_ids.includes(id)) p.track_ids.push(id);
    p.updated_at = now();
  }));

  r.delete('/api/v1/me/playlists/:id/tracks/:trackId', change((ctx, _a, c) => {
    const p = playlist(c, ctx.params.id);
    p.track_ids = p.track_ids.filter((x) => x !== ctx.params.trackId);
    p.updated_at = now();
  }));

  r.post('/api/v1/me/playlists/:id/tracks/bulk', change(async (ctx, a, c) => {
    const body = await readJson(ctx.req);
    if (!Array.isArray(body.track_ids)) throw new HttpError(400, 'invalid request body');
    const p = playlist(c, ctx.params.id);
    for (const id of textList(body.track_ids)) {
      const t = ctx.st.library.byId.get(id);
      if (t && ctx.st.allowedLibraries(a).has(t.libraryId) && !p.track_ids.includes(id)) p.track_ids.push(id);
    }
    p.updated_at = now();
  }));

  r.post('/api/v1/me/collections/import', change(async (ctx, a, c) => {
    const body = await readJson(ctx.req);
    const allowed = ctx.st.allowedLibraries(a);
    const valid = (id: string) => {
      const t = ctx.st.library.byId.get(id);
      return !!t && allowed.has(t.libraryId);
    };
    for (const id of textList(body.favorite_track_ids)) if (valid(id) && !c.favorites.includes(id)) c.favorites.push(id);
    const list = Array.isArray(body.playlists) ? body.playlists : [];
    for (const raw of list as Record<string, unknown>[]) {
      if (!raw || typeof raw !== 'object') continue;
      const name = typeof raw.name === 'string' ? raw.name.trim() : '';
      if (!name) continue;
      const id = typeof raw.id === 'string' && raw.id.trim() ? raw.id.trim() : `pl-${ctx.st.nextPlaylistId++}`;
      if (c.playlists.some((p) => p.id === id)) continue;
      const created = typeof raw.created_at === 'string' ? raw.created_at : now();
      c.playlists.push({ id, name, track_ids: textList(raw.track_ids).filter(valid), created_at: created, updated_at: typeof raw.updated_at === 'string' ? raw.updated_at : created });
    }
  }));

  r.get('/api/v1/me/playlists/:id/export', (ctx) => {
    const a = requireUser(ctx, true);
    const p = playlist(collectionsOf(ctx.st, a), ctx.params.id);
    const format = ctx.query.get('format') ?? 'm3u';
    const tracks = p.track_ids.map((id) => ctx.st.library.byId.get(id)).filter((t) => t !== undefined);
    let body: string;
    let type: string;
    if (format === 'm3u') {
      body = ['#EXTM3U', `#PLAYLIST:${p.name}`, ...tracks.flatMap((t) => [`#EXTINF:${Math.round(t.durationMs / 1000)},${t.artist.text} - ${t.title.text}`, trackPath(t)])].join('\n') + '\n';
      type = 'audio/x-mpegurl; charset=utf-8';
    } else if (format === 'json') {
      body = JSON.stringify({ name: p.name, created_at: p.created_at, tracks: tracks.map((t) => ({ id: t.id, title: t.title.text, artist: t.artist.text, album: t.album.text, path: trackPath(t) })) }, null, 2);
      type = 'application/json; charset=utf-8';
    } else throw new HttpError(400, 'unsupported export format');
    ctx.res.writeHead(200, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body), 'Content-Disposition': `attachment; filename*=UTF-8''${encodeURIComponent(p.name)}.${format}` });
    ctx.res.end(body);
  });
}
