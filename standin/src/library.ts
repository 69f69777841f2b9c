import { hash32, intBetween, pick, rng, weighted } from './random.js';
import { albumTitle, artistName, collationKey, GENRES, initialOf, songTitle, type Named } from './vocab.js';

export type LyricsKind = 'none' | 'lrc' | 'plain' | 'yrc' | 'enhanced' | 'bracket' | 'translated' | 'multi';

export interface LibraryRec {
  id: string;
  name: string;
  kind: 'music' | 'audiobook';
  created_at: string;
  directories: { id: number; library_id: string; path: string; sort_order: number; missing: boolean }[];
}

export interface TrackRec {
  idx: number;
  id: string;
  title: Named;
  artist: Named;
  album: Named;
  albumArtist: Named;
  year?: number;
  genres: string[];
  trackNumber: number;
  discNumber: number;
  ext: string;
  sizeBytes: number;
  sampleRate: number;
  modifiedMs: number;
  createdMs: number;
  /** real length of the generated audio */
  durationMs: number;
  /** pitch of the generated tone */
  toneHz: number;
  libraryId: string;
  dir: string;
  hasArtwork: boolean;
  artworkUrl?: string;
  lyrics: LyricsKind;
  lyricsEncoding: string;
  metadataSource?: string;
  metadataError?: string;
  cueOffsetMs?: number;
  /** physically deleted by an administrator */
  deleted?: boolean;
  /** lyrics text set by editing or scraping, replacing the generated one */
  lyricsOverride?: string;
}

const BASE_TIME = Date.UTC(2024, 0, 1);
const DAY = 86_400_000;

export const SORT_KEYS = ['title', 'artist', 'album', 'modified', 'created', 'size'] as const;
export type SortKey = (typeof SORT_KEYS)[number];

export function fileName(t: TrackRec): string {
  const n = String(t.trackNumber).padStart(2, '0');
  return `${n} - ${t.title.text}.${t.ext}`;
}

export function trackPath(t: TrackRec): string {
  return `${t.dir}/${t.albumArtist.text}/${t.album.text}/${fileName(t)}`;
}

export function parentPath(t: TrackRec): string | undefined {
  return t.cueOffsetMs === undefined ? undefined : `${t.dir}/${t.albumArtist.text}/${t.album.text}/${t.album.text}.flac`;
}

export interface TrackFilter {
  /** libraries the caller may see */
  allowed: ReadonlySet<string>;
  libraryId?: string;
  query?: string;
  directory?: string;
  metadata?: string;
  /** track ids hidden by the caller */
  exclude?: ReadonlySet<string>;
}

export function metadataClass(t: TrackRec): 'scraped' | 'local' | 'unscraped' {
  if (t.metadataSource === 'override') return 'scraped';
  if (t.metadataSource === 'embedded' && !t.metadataError) return 'local';
  return 'unscraped';
}

/** The seeded catalogue with precomputed sort orders and a small cache of filtered lists. */
export class Library {
  readonly libraries: LibraryRec[];
  readonly tracks: TrackRec[];
  readonly byId = new Map<string, TrackRec>();
  private orders = new Map<SortKey, Uint32Array>();
  private haystacks: (string | undefined)[] = [];
  nextLibraryId = 1;
  nextDirectoryId = 6;
  private cache = new Map<string, { scope: string; needle: string; list: number[] }>();
  private totals = new Map<string, { track_count: number; total_size_bytes: number }>();
  /** lower-cased lyric text per track for lyric search (null: none), filled on demand */
  readonly lyricsIndex: (string | null | undefined)[] = [];
  version = 0;

  constructor(count: number, seed: number) {
    const created = new Date(BASE_TIME - 400 * DAY).toISOString();
    this.libraries = [
      { id: 'lib-music', name: '主曲库', kind: 'music', created_at: created, directories: [{ id: 1, library_id: 'lib-music', path: '/vol1/music', sort_order: 0, missing: false }, { id: 2, library_id: 'lib-music', path: '/vol1/music-hires', sort_order: 1, missing: false }] },
      { id: 'lib-archive', name: '收藏专辑', kind: 'music', created_at: created, directories: [{ id: 3, library_id: 'lib-archive', path: '/vol2/archive', sort_order: 0, missing: false }, { id: 4, library_id: 'lib-archive', path: '/vol2/old-disk', sort_order: 1, missing: true }] },
      { id: 'lib-books', name: '有声书', kind: 'audiobook', created_at: created, directories: [{ id: 5, library_id: 'lib-books', path: '/vol1/audiobooks', sort_order: 0, missing: false }] },
    ];
    this.tracks = generateTracks(count, seed);
    for (const t of this.tracks) this.byId.set(t.id, t);
    this.warm();
  }

  /** Call after any change to a track's sortable or searchable fields. */
  touch(t: TrackRec): void {
    this.haystacks[t.idx] = undefined;
    this.lyricsIndex[t.idx] = undefined;
    this.orders.clear();
    this.cache.clear();
    this.totals.clear();
    this.version++;
  }

  /** Everything cached depends on every track: drop it all. */
  touchAll(): void {
    this.haystacks = [];
    this.lyricsIndex.length = 0;
    this.orders.clear();
    this.cache.clear();
    this.totals.clear();
    this.version++;
  }

  /** Each track belongs to the library whose mounted directory holds it (none: invisible). */
  reassign(): void {
    const mounts = this.libraries.filter((l) => l.kind === 'music').flatMap((l) => l.directories.map((d) => ({ lib: l.id, path: d.path })));
    for (const t of this.tracks) {
      const p = trackPath(t);
      t.libraryId = mounts.find((m) => p.startsWith(m.path + '/'))?.lib ?? '';
    }
    this.touchAll();
  }

  /** Computes every sort order and search text up front so the first queries are as fast as the rest. */
  warm(): void {
    for (const k of SORT_KEYS) this.order(k);
    for (const t of this.tracks) this.haystack(t);
  }

  private order(key: SortKey): Uint32Array {
    let o = this.orders.get(key);
    if (o) return o;
    const n = this.tracks.length;
    o = new Uint32Array(n);
    for (let i = 0; i < n; i++) o[i] = i;
    const ts = this.tracks;
    const keys: (string | number)[] = ts.map((t) => sortValue(t, key));
    const byTitle = key === 'title' ? null : ts.map((t) => collationKey(t.title));
    o.sort((a, b) => {
      const ka = keys[a], kb = keys[b];
      if (ka < kb) return -1;
      if (ka > kb) return 1;
      if (key === 'album') {
        const d = ts[a].discNumber - ts[b].discNumber || ts[a].trackNumber - ts[b].trackNumber;
        if (d) return d;
      }
      if (byTitle) {
        if (byTitle[a] < byTitle[b]) return -1;
        if (byTitle[a] > byTitle[b]) return 1;
      }
      return a - b;
    });
    this.orders.set(key, o);
    return o;
  }

  private haystack(t: TrackRec): string {
    let h = this.haystacks[t.idx];
    if (h === undefined) {
      h = [t.title.text, t.artist.text, t.album.text, t.albumArtist.text, fileName(t), t.ext, t.title.key, t.artist.key].join('\n').toLowerCase();
      this.haystacks[t.idx] = h;
    }
    return h;
  }

  matches(t: TrackRec, f: TrackFilter, needle: string): boolean {
    if (t.deleted) return false;
    if (!f.allowed.has(t.libraryId)) return false;
    if (f.libraryId && t.libraryId !== f.libraryId) return false;
    if (f.directory) {
      const p = trackPath(t);
      const d = f.directory.replace(/\/+$/, '');
      if (!p.startsWith(d + '/')) return false;
    }
    if (f.metadata && metadataClass(t) !== f.metadata) return false;
    return !needle || this.haystack(t).includes(needle);
  }

  /** Indices of the visible tracks in the requested order (cached per filter). */
  list(f: TrackFilter, sort: SortKey, desc: boolean): number[] {
    const base = this.baseList(f, sort, desc);
    const ex = f.exclude;
    return ex && ex.size ? base.filter((i) => !ex.has(this.tracks[i].id)) : base;
  }

  private baseList(f: TrackFilter, sort: SortKey, desc: boolean): number[] {
    const needle = (f.query ?? '').trim().toLowerCase();
    const scope = JSON.stringify([[...f.allowed].sort(), f.libraryId, f.directory, f.metadata, sort, desc]);
    const key = `${scope}\n${needle}`;
    const hit = this.cache.get(key);
    if (hit) {
      this.cache.delete(key);
      this.cache.set(key, hit);
      return hit.list;
    }
    // Someone typing a search makes the text longer one key at a time: whatever contains the new
    // text contains the old one, so the old answer (in the same order) is all there is to scan.
    let from: number[] | null = null;
    if (needle) {
      for (const e of this.cache.values()) {
        if (e.scope === scope && needle.includes(e.needle) && (!from || e.list.length < from.length)) from = e.list;
      }
    }
    const out: number[] = [];
    if (from) {
      for (const idx of from) if (this.matches(this.tracks[idx], f, needle)) out.push(idx);
    } else {
      const o = this.order(sort);
      const n = o.length;
      for (let i = 0; i < n; i++) {
        const idx = o[desc ? n - 1 - i : i];
        if (this.matches(this.tracks[idx], f, needle)) out.push(idx);
      }
    }
    this.cache.set(key, { scope, needle, list: out });
    if (this.cache.size > 16) this.cache.delete(this.cache.keys().next().value as string);
    return out;
  }

  /** Answers derived from one cached list, computed once per list. */
  private derived = new WeakMap<number[], Map<string, unknown>>();

  memo<T>(list: number[], key: string, make: () => T): T {
    let m = this.derived.get(list);
    if (!m) this.derived.set(list, (m = new Map()));
    if (!m.has(key)) m.set(key, make());
    return m.get(key) as T;
  }

  initials(f: TrackFilter, sort: SortKey, desc: boolean): { initial: string; count: number; offset: number; track_id: string }[] {
    const list = this.list(f, sort, desc);
    return this.memo(list, `initials:${sort}`, () => this.computeInitials(list, sort));
  }

  private computeInitials(list: number[], sort: SortKey): { initial: string; count: number; offset: number; track_id: string }[] {
    const out = new Map<string, { initial: string; count: number; offset: number; track_id: string }>();
    list.forEach((idx, pos) => {
      const t = this.tracks[idx];
      const named = sort === 'artist' ? t.artist : sort === 'album' ? t.album : t.title;
      const initial = initialOf(collationKey(named));
      const e = out.get(initial);
      if (e) e.count++;
      else out.set(initial, { initial, count: 1, offset: pos, track_id: t.id });
    });
    return [...out.values()];
  }

  libraryTotals(id: string): { track_count: number; total_size_bytes: number } {
    const hit = this.totals.get(id);
    if (hit) return { ...hit };
    let track_count = 0;
    let total_size_bytes = 0;
    for (const t of this.tracks) {
      if (t.libraryId !== id || t.deleted) continue;
      track_count++;
      total_size_bytes += t.sizeBytes;
    }
    this.totals.set(id, { track_count, total_size_bytes });
    return { track_count, total_size_bytes };
  }
}

function sortValue(t: TrackRec, key: SortKey): string | number {
  switch (key) {
    case 'title': return collationKey(t.title);
    case 'artist': return collationKey(t.artist);
    case 'album': return collationKey(t.album);
    case 'modified': return t.modifiedMs;
    case 'created': return t.createdMs;
    case 'size': return t.sizeBytes;
  }
}

const EXT_WEIGHTS = { flac: 34, mp3: 30, m4a: 10, ogg: 5, opus: 5, wav: 4, ape: 3, dsf: 2, wv: 1, aiff: 1, strm: 1, cue: 4 };
const SOURCE_WEIGHTS = { embedded: 60, filename: 15, override: 10, none: 10, error: 5 };
const LYRICS_WEIGHTS: Record<LyricsKind, number> = { none: 48, lrc: 16, plain: 7, yrc: 5, enhanced: 5, bracket: 5, translated: 9, multi: 5 };

function generateTracks(count: number, seed: number): TrackRec[] {
  const r = rng(hash32('catalogue', seed));
  const artists: Named[] = [];
  const tracks: TrackRec[] = [];
  let idx = 0;
  let albumNo = 0;
  // every catalogue, however small, has a cue sheet album, a stream-file album and a hi-res album
  const forced: Record<number, string> = { 1: 'cue', 3: 'strm', 5: 'dsf' };
  while (idx < count) {
    if (artists.length === 0 || r() < 0.35) artists.push(artistName(r));
    const albumArtist = pick(r, artists);
    const album = albumTitle(r);
    const year = r() < 0.9 ? intBetween(r, 1965, 2025) : undefined;
    const genres = r() < 0.85 ? [pick(r, GENRES)] : r() < 0.5 ? [pick(r, GENRES), pick(r, GENRES)] : [];
    const libraryId = r() < 0.8 ? 'lib-music' : 'lib-archive';
    const dir = libraryId === 'lib-archive' ? '/vol2/archive' : r() < 0.85 ? '/vol1/music' : '/vol1/music-hires';
    const picked = weighted(r, EXT_WEIGHTS);
    const albumExt = forced[albumNo++] ?? picked;
    const albumMod = BASE_TIME + Math.floor(r() * 700 * DAY);
    const size = intBetween(r, 6, 14);
    const discs = r() < 0.1 ? 2 : 1;
    let cueAt = 0;
    for (let k = 0; k < size && idx < count; k++, idx++) {
      const tr = rng(hash32(`track:${idx}`, seed));
      const durationMs = intBetween(tr, 20, 40) * 1000;
      const isCue = albumExt === 'cue';
      const ext = isCue ? 'flac' : albumExt === 'strm' || tr() < 0.92 ? albumExt : weighted(tr, EXT_WEIGHTS) === 'cue' ? 'flac' : albumExt;
      const featured = tr() < 0.15 ? pick(tr, artists) : null;
      const source = weighted(tr, SOURCE_WEIGHTS);
      const t: TrackRec = {
        idx,
        id: `trk-${String(idx + 1).padStart(6, '0')}`,
        title: songTitle(tr),
        artist: featured && featured !== albumArtist ? { text: `${albumArtist.text} & ${featured.text}`, key: `${albumArtist.key} & ${featured.key}` } : albumArtist,
        album,
        albumArtist,
        year,
        genres: [...new Set(genres)],
        trackNumber: (k % Math.ceil(size / discs)) + 1,
        discNumber: Math.floor(k / Math.ceil(size / discs)) + 1,
        ext,
        sizeBytes: ext === 'strm' ? 120 + intBetween(tr, 0, 80) : Math.round((durationMs / 1000) * 7.5 * (ext === 'mp3' || ext === 'ogg' || ext === 'opus' || ext === 'm4a' ? 40_000 : 160_000) * (0.8 + tr() * 0.4)),
        sampleRate: ext === 'dsf' ? 2_822_400 : pick(tr, [44_100, 44_100, 48_000, 96_000]),
        modifiedMs: albumMod + Math.floor(tr() * 30 * DAY),
        createdMs: albumMod - Math.floor(tr() * 60 * DAY),
        durationMs,
        toneHz: 220 + (hash32(`tone:${idx}`, seed) % 440),
        libraryId,
        dir,
        hasArtwork: tr() < 0.75,
        lyrics: weighted(tr, LYRICS_WEIGHTS),
        lyricsEncoding: pick(tr, ['UTF-8', 'UTF-8', 'UTF-8', 'GB18030', 'GBK']),
        metadataSource: source === 'none' ? undefined : source === 'error' ? 'filename' : source,
        metadataError: source === 'error' ? 'unsupported tag frame in ID3v2.2 header' : undefined,
        artworkUrl: undefined,
        cueOffsetMs: undefined,
        deleted: false,
        lyricsOverride: undefined,
      };
      if (idx % 29 === 28 && tracks.length > 3) {
        const orig = tracks[tracks.length - 3];
        Object.assign(t, { title: orig.title, artist: orig.artist, album: orig.album, albumArtist: orig.albumArtist, libraryId: orig.libraryId, dir: orig.dir, year: orig.year, ext: orig.ext === 'flac' ? 'mp3' : 'flac' });
      }
      if (isCue) {
        t.cueOffsetMs = cueAt;
        cueAt += durationMs;
      }
      tracks.push(t);
    }
  }
  return tracks;
}
