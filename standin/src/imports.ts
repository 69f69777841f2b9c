import { collectionsOf, snapshot } from './collections.js';
import { HttpError, readJson, sendJson } from './http.js';
import type { TrackRec } from './library.js';
import { hash32, rng } from './random.js';
import type { Router } from './router.js';
import { requireUser } from './session.js';
import type { Account, State } from './state.js';
import { artistName, songTitle } from './vocab.js';

interface Song {
  title: string;
  artist: string;
}

const MAX_CONTENT = 5 * 1024 * 1024;

function str(v: unknown): string {
  return typeof v === 'string' ? v.trim() : '';
}

function fromObject(o: Record<string, unknown>): Song | undefined {
  const inner = (o.track && typeof o.track === 'object' ? o.track : o) as Record<string, unknown>;
  const first = (v: unknown) => (Array.isArray(v) && v[0] && typeof v[0] === 'object' ? str((v[0] as Record<string, unknown>).name) : str(v));
  const title = str(inner.title) || str(inner.name) || str(inner.songName) || str(inner.song);
  const artist = str(inner.artist) || first(inner.artists) || first(inner.ar) || first(inner.singer) || str(inner.singerName);
  return title ? { title, artist } : undefined;
}

/** "Artist - Title", or a bare title; file paths lose their folder, number and extension. */
function fromLine(line: string): Song | undefined {
  let s = line.trim();
  if (!s || s.startsWith('#')) return undefined;
  if (s.includes('/') || s.includes('\\')) s = s.replace(/^.*[\\/]/, '').replace(/\.[A-Za-z0-9]{2,4}$/, '').replace(/^\d+\s*[-.]\s*/, '');
  const i = s.indexOf(' - ');
  return i > 0 ? { artist: s.slice(0, i).trim(), title: s.slice(i + 3).trim() } : { title: s, artist: '' };
}

export function parseSongs(content: string): Song[] {
  const text = content.replace(/^\uFEFF/, '').trim();
  if (text.startsWith('[') || text.startsWith('{')) {
    try {
      const doc = JSON.parse(text) as unknown;
      const o = doc as Record<string, unknown>;
      const list = Array.isArray(doc) ? doc : Array.isArray(o.songs) ? o.songs : Array.isArray(o.tracks) ? o.tracks : Array.isArray(o.items) ? o.items : (o.data as Record<string, unknown>)?.songs;
      if (Array.isArray(list)) return list.flatMap((x) => (typeof x === 'string' ? fromLine(x) : x && typeof x === 'object' ? fromObject(x as Record<string, unknown>) : undefined) ?? []);
    } catch {
      // not JSON after all: read it as lines
    }
  }
  const songs: Song[] = [];
  const lines = text.split(/\r?\n/);
  for (let i = 0; i < lines.length; i++) {
    const ext = /^#EXTINF:[^,]*,(.*)$/.exec(lines[i].trim());
    if (ext) {
      const s = fromLine(ext[1]);
      if (s) songs.push(s);
      // the location line that follows belongs to this entry
      if (i + 1 < lines.length && lines[i + 1].trim() && !lines[i + 1].trim().startsWith('#')) i++;
      continue;
    }
    const s = fromLine(lines[i]);
    if (s) songs.push(s);
  }
  return songs;
}

/** Matches songs against the tracks the account may see. */
function matchSongs(st: State, a: Account, name: string, songs: Song[]) {
  const allowed = st.allowedLibraries(a);
  const byTitle = new Map<string, TrackRec[]>();
  for (const t of st.library.tracks) {
    if (!st.visible(a, t, allowed)) continue;
    const k = t.title.text.trim().toLowerCase();
    byTitle.set(k, [...(byTitle.get(k) ?? []), t]);
  }
  const out = songs.map((s) => {
    const cands = byTitle.get(s.title.toLowerCase()) ?? [];
    const artist = s.artist.toLowerCase();
    const exact = artist ? cands.find((t) => t.artist.text.toLowerCase() === artist) : undefined;
    const near = artist ? cands.find((t) => t.artist.text.toLowerCase().includes(artist) || artist.includes(t.artist.text.toLowerCase())) : undefined;
    const hit = exact ?? near ?? cands[0];
    return hit ? { title: s.title, artist: s.artist, matched: true, match_quality: exact ? 'exact' : near ? 'artist' : 'title', track_id: hit.id } : { title: s.title, artist: s.artist, matched: false };
  });
  return { playlist: { name, songs_count: out.length, matched_count: out.filter((s) => s.matched).length, songs: out } };
}

export function registerImports(r: Router): void {
  r.get('/api/v1/playlist-import/providers', (ctx) => {
    requireUser(ctx);
    const plugins = ctx.st.plugins.filter((p) => (p.kind === 'gomusic' || p.kind === 'tunemysong') && p.enabled && p.base_url);
    sendJson(ctx.res, 200, { plugins: plugins.map((p) => ({ id: p.id, display_name: p.display_name })) });
  });

  r.post('/api/v1/playlist-import/fetch', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    const p = ctx.st.plugins.find((x) => x.id === body.plugin_id && (x.kind === 'gomusic' || x.kind === 'tunemysong') && x.enabled);
    if (!p) throw new HttpError(404, 'plugin not found');
    let url: URL;
    try {
      url = new URL(str(body.url));
      if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error('scheme');
    } catch {
      throw new HttpError(400, 'invalid playlist url');
    }
    // a shared playlist: some songs from this library, some that are not in it
    const r2 = rng(hash32(url.href, ctx.st.options.seed));
    const pool = ctx.st.library.tracks.filter((t) => ctx.st.visible(a, t));
    const songs: Song[] = [];
    for (let i = 0; i < 12; i++) {
      if (i % 3 !== 2 && pool.length) {
        const t = pool[Math.floor(r2() * pool.length)];
        songs.push({ title: t.title.text, artist: i % 4 === 1 ? '' : t.artist.text });
      } else songs.push({ title: `${songTitle(r2).text} (Cover)`, artist: artistName(r2).text });
    }
    sendJson(ctx.res, 200, matchSongs(ctx.st, a, `分享歌单 ${hash32(url.href).toString(36).slice(0, 4)}`, songs));
  });

  r.post('/api/v1/playlist-import/parse', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    if (typeof body.content !== 'string' || !body.content.trim()) throw new HttpError(400, 'playlist content is empty');
    if (body.content.length > MAX_CONTENT) throw new HttpError(413, 'playlist file too large');
    const songs = parseSongs(body.content);
    if (songs.length === 0) throw new HttpError(422, 'no songs found in playlist');
    sendJson(ctx.res, 200, matchSongs(ctx.st, a, str(body.name) || '导入的歌单', songs));
  });

  r.post('/api/v1/playlist-import/commit', async (ctx) => {
    const a = requireUser(ctx);
    const body = await readJson(ctx.req);
    if (!Array.isArray(body.track_ids) || body.track_ids.length === 0) throw new HttpError(400, 'no tracks to import');
    const allowed = ctx.st.allowedLibraries(a);
    const ids = [...new Set(body.track_ids.filter((x): x is string => typeof x === 'string'))].filter((id) => ctx.st.visible(a, ctx.st.library.byId.get(id), allowed));
    const c = collectionsOf(ctx.st, a);
    const now = new Date().toISOString();
    let p = typeof body.playlist_id === 'string' && body.playlist_id ? c.playlists.find((x) => x.id === body.playlist_id) : undefined;
    if (typeof body.playlist_id === 'string' && body.playlist_id && !p) throw new HttpError(404, 'playlist not found');
    if (!p) {
      const name = str(body.name);
      if (!name) throw new HttpError(400, 'invalid playlist name');
      p = { id: `pl-${ctx.st.nextPlaylistId++}`, name, track_ids: [], created_at: now, updated_at: now };
      c.playlists.push(p);
    }
    for (const id of ids) if (!p.track_ids.includes(id)) p.track_ids.push(id);
    p.updated_at = now;
    c.revision++;
    sendJson(ctx.res, 200, { playlist_id: p.id, playlist_name: p.name, imported: ids.length, collections: snapshot(c) });
  });
}
