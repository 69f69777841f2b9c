// Where a user's collections and outbox live in the browser: local storage (read back on sign-in)
// and a write-only IndexedDB copy; the earlier release's keys and database move over first.
import type { CollectionsImportPayload } from '../../api';
import { migrateLegacyKey, readJson, readText, writeText } from '../../frame/storage';
import { type CollectionsState, cleanCollections, cleanOutbox, cleanTrackIds, EMPTY_STATE, revisionOf } from './model';

const enc = encodeURIComponent;
export const OWNER_KEY = 'tunebarn.collections.legacy-import-owner';
export const cacheKey = (user: string) => `tunebarn.collections.cache:${enc(user)}`;
export const outboxKey = (user: string) => `tunebarn.collections.outbox:${enc(user)}`;
export const importedKey = (user: string) => `tunebarn.collections.legacy-imported:${enc(user)}`;
export const LEGACY_FAVORITES_KEY = 'tunebarn.favorites';
export const LEGACY_PLAYLISTS_KEY = 'tunebarn.playlists';

export const DB_NAME = 'tunebarn-client';
const LEGACY_DB_NAME = 'oakreel-client';
const DB_STORE = 'collections';

/** Moves the earlier release's keys of this user (a present new key wins). */
export function migrateCollectionKeys(user: string): void {
  migrateLegacyKey(OWNER_KEY, 'oakreel.collections.legacy-import-owner');
  migrateLegacyKey(cacheKey(user), `oakreel.collections.cache:${enc(user)}`);
  migrateLegacyKey(outboxKey(user), `oakreel.collections.outbox:${enc(user)}`);
  migrateLegacyKey(importedKey(user), `oakreel.collections.legacy-imported:${enc(user)}`);
}

/** The stored state of a user; anything unreadable reads as empty. */
export function readState(user: string): CollectionsState {
  if (!user) return EMPTY_STATE;
  migrateCollectionKeys(user);
  const cache = readJson(cacheKey(user));
  const pending = cleanOutbox(readJson(outboxKey(user)));
  // An earlier release stored the bare list.
  if (Array.isArray(cache)) return { revision: 0, collections: cleanCollections(cache), pending };
  const raw = cache && typeof cache === 'object' ? (cache as Record<string, unknown>) : {};
  return { revision: revisionOf(raw.revision), collections: cleanCollections(raw.collections), pending };
}

export function writeState(user: string, state: CollectionsState): void {
  if (!user) return;
  writeText(cacheKey(user), JSON.stringify({ revision: revisionOf(state.revision), collections: state.collections }));
  writeText(outboxKey(user), JSON.stringify(state.pending));
  void writeDbCopy(user, state);
}

// IndexedDB copy: written on every save, never read by this client; failures are ignored.

function openDb(name: string, create: boolean): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    try {
      if (typeof indexedDB === 'undefined') return resolve(null);
      const request = indexedDB.open(name, 1);
      request.onupgradeneeded = () => {
        if (!create) return;
        if (!request.result.objectStoreNames.contains(DB_STORE)) request.result.createObjectStore(DB_STORE);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

function run<T>(db: IDBDatabase, mode: IDBTransactionMode, act: (store: IDBObjectStore) => IDBRequest<T>): Promise<T | undefined> {
  return new Promise((resolve) => {
    try {
      if (!db.objectStoreNames.contains(DB_STORE)) return resolve(undefined);
      const request = act(db.transaction(DB_STORE, mode).objectStore(DB_STORE));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(undefined);
    } catch {
      resolve(undefined);
    }
  });
}

// Saves of one user follow each other, so an older copy never lands after a newer one.
let dbChain: Promise<unknown> = Promise.resolve();
const legacyDbChecked = new Set<string>();

function writeDbCopy(user: string, state: CollectionsState): Promise<unknown> {
  const copy = { revision: revisionOf(state.revision), collections: state.collections, pending: state.pending };
  dbChain = dbChain.then(async () => {
    await migrateLegacyDb(user);
    const db = await openDb(DB_NAME, true);
    if (!db) return;
    await run(db, 'readwrite', (s) => s.put(copy, user));
    db.close();
  });
  return dbChain;
}

/** Once per user and page: the earlier release's database fills an empty slot of the new one. */
async function migrateLegacyDb(user: string): Promise<void> {
  if (legacyDbChecked.has(user)) return;
  legacyDbChecked.add(user);
  try {
    if (typeof indexedDB === 'undefined' || typeof indexedDB.databases !== 'function') return;
    const names = (await indexedDB.databases()).map((d) => d.name);
    if (!names.includes(LEGACY_DB_NAME)) return;
    const legacy = await openDb(LEGACY_DB_NAME, false);
    if (!legacy) return;
    const value = await run(legacy, 'readonly', (s) => s.get(user));
    legacy.close();
    if (value === undefined) return;
    const db = await openDb(DB_NAME, true);
    if (!db) return;
    const present = await run(db, 'readonly', (s) => s.count(user));
    if (!present) await run(db, 'readwrite', (s) => s.put(value, user));
    db.close();
  } catch {
    // the copy is a convenience; the local storage state is the one read back
  }
}

/** Waits for the IndexedDB copies queued so far (tests). */
export function dbSettled(): Promise<unknown> {
  return dbChain;
}

// Legacy import: collections that older clients kept only in this browser.

function readLegacyPlaylists(): CollectionsImportPayload['playlists'] {
  const raw = readJson(LEGACY_PLAYLISTS_KEY);
  if (!Array.isArray(raw)) return [];
  const out: CollectionsImportPayload['playlists'] = [];
  for (const item of raw as unknown[]) {
    if (!item || typeof item !== 'object') continue;
    const p = item as Record<string, unknown>;
    if (typeof p.id !== 'string' || typeof p.name !== 'string') continue;
    const name = p.name.trim();
    if (!name) continue;
    out.push({ id: p.id, name, track_ids: cleanTrackIds(p.trackIds), created_at: typeof p.createdAt === 'string' && p.createdAt ? p.createdAt : '1970-01-01T00:00:00.000Z' });
  }
  return out;
}

/**
 * The payload this user should import, or null. Claims the browser's legacy data for the user:
 * the legacy keys stay, so the owner mark alone keeps a second user from importing them again.
 */
export function legacyImportFor(user: string): CollectionsImportPayload | null {
  if (!user) return null;
  migrateCollectionKeys(user);
  if (readText(importedKey(user)) === 'true') return null;
  const owner = readText(OWNER_KEY);
  if (owner && owner !== user) return null;
  const favorites = cleanTrackIds(readJson(LEGACY_FAVORITES_KEY));
  const playlists = readLegacyPlaylists();
  if (favorites.length === 0 && playlists.length === 0) return null;
  writeText(OWNER_KEY, user);
  return { revision: 0, favorite_track_ids: favorites, playlists };
}

export function markLegacyImported(user: string): void {
  writeText(importedKey(user), 'true');
}
