// Collections as the browser keeps them, the outbox entries and the pure rules over both:
// cleaning stored values, replaying queued changes, and finding the server's copy of a new playlist.
import type { Collections, CollectionsImportPayload } from '../../api';

export const FAVORITES_ID = 'favorites';
export const FAVORITES_NAME = '我的收藏';
export const UNNAMED_PLAYLIST = '未命名歌单';
export const EPOCH = '1970-01-01T00:00:00.000Z';

export interface Collection {
  id: string;
  kind: 'favorites' | 'playlist';
  name: string;
  track_ids: string[];
  created_at: string;
  updated_at?: string;
}

export type OutboxEntry =
  | { id: string; type: 'create'; playlist: Collection }
  | { id: string; type: 'favorite'; trackId: string; add: boolean }
  | { id: string; type: 'rename'; playlistId: string; name: string }
  | { id: string; type: 'playlist-track'; playlistId: string; trackId: string; add: boolean }
  | { id: string; type: 'delete'; collectionId: string }
  | { id: string; type: 'import'; payload: CollectionsImportPayload };

export interface CollectionsState {
  revision: number;
  collections: Collection[];
  pending: OutboxEntry[];
}

export const EMPTY_STATE: CollectionsState = { revision: 0, collections: [], pending: [] };

type Raw = Record<string, unknown>;
const isRaw = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): v is string => typeof v === 'string';

/** Track IDs: texts only, trimmed, no empties, first of each duplicate kept. */
export function cleanTrackIds(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  for (const item of value) {
    if (!str(item)) continue;
    const id = item.trim();
    if (id) seen.add(id);
  }
  return [...seen];
}

export function revisionOf(value: unknown): number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 ? value : 0;
}

/** One stored collection, or null when it has no id. */
export function cleanCollection(value: unknown): Collection | null {
  if (!isRaw(value) || !str(value.id) || value.id.trim() === '') return null;
  const id = value.id;
  const kind = value.kind === 'favorites' || value.kind === 'playlist' ? value.kind : id === FAVORITES_ID ? 'favorites' : 'playlist';
  const name = str(value.name) ? value.name.trim() : '';
  const created = value.created_at ?? value.createdAt;
  const updated = value.updated_at ?? value.updatedAt;
  const out: Collection = {
    id,
    kind,
    name: name || (kind === 'favorites' ? FAVORITES_NAME : UNNAMED_PLAYLIST),
    track_ids: cleanTrackIds(value.track_ids),
    created_at: str(created) && created ? created : EPOCH,
  };
  if (str(updated) && updated) out.updated_at = updated;
  return out;
}

/** A stored list: invalid entries and later repeats of an id are dropped. */
export function cleanCollections(value: unknown): Collection[] {
  if (!Array.isArray(value)) return [];
  const out: Collection[] = [];
  const seen = new Set<string>();
  for (const item of value) {
    const c = cleanCollection(item);
    if (!c || seen.has(c.id)) continue;
    seen.add(c.id);
    out.push(c);
  }
  return out;
}

function cleanPayload(value: unknown): CollectionsImportPayload | null {
  if (!isRaw(value)) return null;
  const playlists: CollectionsImportPayload['playlists'] = [];
  for (const p of Array.isArray(value.playlists) ? value.playlists : []) {
    if (!isRaw(p) || !str(p.name) || p.name.trim() === '') continue;
    const entry: CollectionsImportPayload['playlists'][number] = { name: p.name.trim(), track_ids: cleanTrackIds(p.track_ids) };
    if (str(p.id) && p.id) entry.id = p.id;
    if (str(p.created_at) && p.created_at) entry.created_at = p.created_at;
    if (str(p.updated_at) && p.updated_at) entry.updated_at = p.updated_at;
    playlists.push(entry);
  }
  return { revision: revisionOf(value.revision), favorite_track_ids: cleanTrackIds(value.favorite_track_ids), playlists };
}

/** One stored outbox entry, or null when a required field is missing. */
export function cleanEntry(value: unknown): OutboxEntry | null {
  if (!isRaw(value) || !str(value.id) || !value.id) return null;
  const id = value.id;
  const text = (v: unknown) => (str(v) && v.trim() !== '' ? v : null);
  switch (value.type) {
    case 'create': {
      const playlist = cleanCollection(value.playlist);
      return playlist && playlist.kind === 'playlist' ? { id, type: 'create', playlist } : null;
    }
    case 'favorite': {
      const trackId = text(value.trackId);
      return trackId && typeof value.add === 'boolean' ? { id, type: 'favorite', trackId, add: value.add } : null;
    }
    case 'rename': {
      const playlistId = text(value.playlistId);
      const name = str(value.name) ? value.name.trim() : '';
      return playlistId && name ? { id, type: 'rename', playlistId, name } : null;
    }
    case 'playlist-track': {
      const playlistId = text(value.playlistId);
      const trackId = text(value.trackId);
      return playlistId && trackId && typeof value.add === 'boolean' ? { id, type: 'playlist-track', playlistId, trackId, add: value.add } : null;
    }
    case 'delete': {
      const collectionId = text(value.collectionId);
      return collectionId ? { id, type: 'delete', collectionId } : null;
    }
    case 'import': {
      const payload = cleanPayload(value.payload);
      return payload ? { id, type: 'import', payload } : null;
    }
    default:
      return null;
  }
}

export function cleanOutbox(value: unknown): OutboxEntry[] {
  if (!Array.isArray(value)) return [];
  const out: OutboxEntry[] = [];
  const seen = new Set<string>();
  for (const item of value) {
    const entry = cleanEntry(item);
    // A repeated entry id would be sent twice.
    if (!entry || seen.has(entry.id)) continue;
    seen.add(entry.id);
    out.push(entry);
  }
  return out;
}

function randomPart(): string {
  return Math.random().toString(36).slice(2, 9).padEnd(7, '0');
}

const TYPE_WORDS: Record<OutboxEntry['type'], string> = {
  create: 'create',
  favorite: 'favorite',
  rename: 'rename',
  'playlist-track': 'playlist-track',
  delete: 'delete',
  import: 'import',
};

export function entryId(type: OutboxEntry['type'], now = Date.now()): string {
  return `collection-${TYPE_WORDS[type]}-${now}-${randomPart()}`;
}

export function newLocalPlaylist(name: string, now = new Date()): Collection {
  return { id: `local-playlist-${now.getTime()}-${randomPart()}`, kind: 'playlist', name, track_ids: [], created_at: now.toISOString() };
}

/** A server answer in local form (the cover URL is not kept). */
export function fromServer(answer: Collections): Collection[] {
  const out: Collection[] = [];
  if (answer.favorite_track_ids.length > 0) {
    out.push({ id: FAVORITES_ID, kind: 'favorites', name: FAVORITES_NAME, track_ids: [...answer.favorite_track_ids], created_at: EPOCH });
  }
  for (const p of answer.playlists) {
    out.push({ id: p.id, kind: 'playlist', name: p.name || UNNAMED_PLAYLIST, track_ids: [...p.track_ids], created_at: p.created_at, updated_at: p.updated_at });
  }
  return cleanCollections(out);
}

/** The collections an import payload describes. */
export function importedCollections(payload: CollectionsImportPayload, now = new Date().toISOString()): Collection[] {
  const out: Collection[] = [];
  if (payload.favorite_track_ids.length > 0) {
    out.push({ id: FAVORITES_ID, kind: 'favorites', name: FAVORITES_NAME, track_ids: [...payload.favorite_track_ids], created_at: now });
  }
  payload.playlists.forEach((p, i) => {
    out.push({ id: p.id || `legacy-playlist-${i}`, kind: 'playlist', name: p.name, track_ids: [...p.track_ids], created_at: p.created_at || now });
  });
  return out;
}

function toggleId(ids: readonly string[], id: string, add: boolean): string[] {
  if (add) return ids.includes(id) ? [...ids] : [...ids, id];
  return ids.filter((x) => x !== id);
}

/** Applies one entry to collections, answering new collections (the input is not changed). */
export function applyEntry(collections: readonly Collection[], entry: OutboxEntry, now = new Date().toISOString()): Collection[] {
  switch (entry.type) {
    case 'create':
      return [...collections.filter((c) => c.id !== entry.playlist.id), { ...entry.playlist, track_ids: [...entry.playlist.track_ids] }];
    case 'delete':
      return collections.filter((c) => c.id !== entry.collectionId);
    case 'favorite': {
      const favorites = collections.find((c) => c.id === FAVORITES_ID);
      if (!favorites) {
        if (!entry.add) return [...collections];
        return [...collections, { id: FAVORITES_ID, kind: 'favorites', name: FAVORITES_NAME, track_ids: [entry.trackId], created_at: now }];
      }
      return collections.map((c) => (c === favorites ? { ...c, track_ids: toggleId(c.track_ids, entry.trackId, entry.add) } : c));
    }
    case 'rename':
      return collections.map((c) => (c.id === entry.playlistId && c.kind === 'playlist' ? { ...c, name: entry.name, updated_at: now } : c));
    case 'playlist-track':
      return collections.map((c) =>
        c.id === entry.playlistId && c.kind === 'playlist' ? { ...c, track_ids: toggleId(c.track_ids, entry.trackId, entry.add), updated_at: now } : c,
      );
    case 'import': {
      const present = new Set(collections.map((c) => c.id));
      return [...collections, ...importedCollections(entry.payload, now).filter((c) => !present.has(c.id))];
    }
  }
}

/** Replays entries in order onto cleaned collections; linear in the number of entries. */
export function replay(collections: readonly Collection[], entries: readonly OutboxEntry[], now?: string): Collection[] {
  let out = cleanCollections(collections);
  for (const entry of entries) out = applyEntry(out, entry, now);
  return out;
}

/**
 * The server's copy of a playlist created under `local`: the one with the same id, else the newest
 * (greatest `created_at`) among those with the same name. Null when the answer holds neither.
 */
export function findCreated(answer: Collections, local: Collection): Collections['playlists'][number] | null {
  const same = answer.playlists.find((p) => p.id === local.id);
  if (same) return same;
  let best: Collections['playlists'][number] | null = null;
  for (const p of answer.playlists) {
    if (p.id === local.id || p.name !== local.name) continue;
    if (!best || p.created_at > best.created_at) best = p;
  }
  return best;
}

/** Later entries that named the local id now name the server's. */
export function replaceLocalId(entries: readonly OutboxEntry[], localId: string, serverId: string): OutboxEntry[] {
  if (localId === serverId) return [...entries];
  return entries.map((e) => {
    switch (e.type) {
      case 'create':
        return e.playlist.id === localId ? { ...e, playlist: { ...e.playlist, id: serverId } } : e;
      case 'rename':
      case 'playlist-track':
        return e.playlistId === localId ? { ...e, playlistId: serverId } : e;
      case 'delete':
        return e.collectionId === localId ? { ...e, collectionId: serverId } : e;
      default:
        return e;
    }
  });
}

/**
 * Whether a failed send stays at the head of the outbox: anything without an HTTP status
 * (no connection, time-out), a status below 400 or from 500 up, and 408, 409, 429.
 */
export function isRetryable(status: number | undefined): boolean {
  if (typeof status !== 'number' || !Number.isFinite(status) || status === 0) return true;
  return status < 400 || status >= 500 || status === 408 || status === 409 || status === 429;
}

/** The file name an exported playlist is saved under. */
export function exportFileName(name: string, format: string): string {
  const base = (name || '').replace(/[\\/:*?"<>|]+/g, '_').trim();
  return `${base || 'playlist'}.${format}`;
}
