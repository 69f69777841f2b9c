// The collections store: one per page, holding one user's collections and outbox at a time.
// Every change shows at once, waits in the outbox and is sent in order by a single sync loop;
// each server answer becomes the new base onto which what is still queued is replayed.
import { createStore } from 'zustand/vanilla';
import { type ApiClient, ApiError, type Collections, describeError, isCancelled } from '../../api';
import { readText } from '../../frame/storage';
import type { NoticeTone } from '../../frame/types';
import {
  cleanTrackIds,
  type Collection,
  type CollectionsState,
  EMPTY_STATE,
  entryId,
  FAVORITES_ID,
  findCreated,
  fromServer,
  importedCollections,
  isRetryable,
  newLocalPlaylist,
  type OutboxEntry,
  replaceLocalId,
  replay,
} from './model';
import { cacheKey, legacyImportFor, markLegacyImported, outboxKey, readState, writeState } from './storage';

/** What the store needs of the API client. */
export type CollectionsApi = Pick<
  ApiClient,
  | 'listCollections' | 'addFavorite' | 'removeFavorite' | 'createPlaylist' | 'updatePlaylist' | 'deletePlaylist'
  | 'addPlaylistTrack' | 'removePlaylistTrack' | 'importCollections' | 'addPlaylistTracksBulk'
>;

export interface CollectionsView extends CollectionsState {
  userKey: string | null;
  syncing: boolean;
  /** Why the head of the outbox is waiting; cleared when the outbox drains. */
  problem: string | null;
  /** Why the server refused the last change it refused; cleared by the next accepted one. */
  refused: string | null;
}

export interface TrackRef {
  id: string;
  title: string;
}

type Notify = (message: string, tone?: NoticeTone) => void;

const INITIAL: CollectionsView = { ...EMPTY_STATE, userKey: null, syncing: false, problem: null, refused: null };

function send(api: CollectionsApi, entry: OutboxEntry): Promise<Collections> {
  switch (entry.type) {
    case 'create': return api.createPlaylist(entry.playlist.id, entry.playlist.name);
    case 'favorite': return entry.add ? api.addFavorite(entry.trackId) : api.removeFavorite(entry.trackId);
    case 'rename': return api.updatePlaylist(entry.playlistId, entry.name);
    case 'playlist-track':
      return entry.add ? api.addPlaylistTrack(entry.playlistId, entry.trackId) : api.removePlaylistTrack(entry.playlistId, entry.trackId);
    case 'delete': return api.deletePlaylist(entry.collectionId);
    case 'import': return api.importCollections(entry.payload);
  }
}

/** Entries that name a playlist whose creation never reached the server. */
function namesPlaylist(entry: OutboxEntry, id: string): boolean {
  switch (entry.type) {
    case 'create': return entry.playlist.id === id;
    case 'rename':
    case 'playlist-track': return entry.playlistId === id;
    case 'delete': return entry.collectionId === id;
    default: return false;
  }
}

export class CollectionsStore {
  readonly store = createStore<CollectionsView>()(() => INITIAL);
  private api: CollectionsApi | null = null;
  private notify: Notify = () => {};
  /** Raised on every change of user: answers of an earlier session are recognised by it. */
  private epoch = 0;
  private running: Promise<void> | null = null;
  /** Local playlist ids that the server replaced with its own, for createPlaylist's answer. */
  private serverIds = new Map<string, string>();

  get state(): CollectionsView {
    return this.store.getState();
  }

  setNotify(notify: Notify): void {
    this.notify = notify;
  }

  /** Sign-in, sign-out and switching users: the new user's state comes from storage, then the server. */
  setUser(userKey: string | null, api: CollectionsApi | null): void {
    const key = userKey || null;
    if (key === this.state.userKey && api === this.api) return;
    this.epoch++;
    this.api = api;
    this.running = null;
    this.serverIds.clear();
    this.written = null;
    this.storageFailed = false;
    if (!key) {
      this.store.setState(INITIAL, true);
      return;
    }
    let state = readState(key);
    const payload = legacyImportFor(key);
    if (payload && !state.pending.some((e) => e.type === 'import')) {
      const entry: OutboxEntry = { id: entryId('import'), type: 'import', payload: { ...payload, revision: state.revision } };
      const collections = state.collections.length === 0 ? importedCollections(entry.payload) : state.collections;
      state = { ...state, collections, pending: [...state.pending, entry] };
      writeState(key, state);
    }
    this.store.setState({ ...state, userKey: key, syncing: false, problem: null, refused: null }, true);
    if (api) void this.refresh();
  }

  // Views.

  favoriteIds(): readonly string[] {
    return this.state.collections.find((c) => c.id === FAVORITES_ID)?.track_ids ?? [];
  }

  /** The id a playlist has now: the server's, once it replaced a local one. */
  currentPlaylistId(id: string): string {
    return this.serverIds.get(id) ?? id;
  }

  playlist(id: string): Collection | undefined {
    return this.state.collections.find((c) => c.id === id && c.kind === 'playlist');
  }

  // Local changes.

  toggleFavorite(track: TrackRef): void {
    if (!this.state.userKey) return;
    const add = !this.favoriteIds().includes(track.id);
    this.queue({ id: entryId('favorite'), type: 'favorite', trackId: track.id, add });
    this.notify(add ? `已收藏《${track.title}》` : `已取消收藏《${track.title}》`, 'success');
  }

  async createPlaylist(name: string): Promise<boolean> {
    const trimmed = name.trim();
    const user = this.state.userKey;
    if (!trimmed || !user) return false;
    const playlist = newLocalPlaylist(trimmed);
    const entry: OutboxEntry = { id: entryId('create'), type: 'create', playlist };
    const epoch = this.epoch;
    this.queue(entry, false);
    await this.sync();
    if (epoch !== this.epoch) return false;
    const serverId = this.serverIds.get(playlist.id);
    return (
      this.state.pending.some((e) => e.id === entry.id) ||
      this.state.collections.some((c) => c.id === playlist.id || (serverId !== undefined && c.id === serverId))
    );
  }

  addTrackToPlaylist(track: TrackRef, playlistId: string): boolean {
    const playlist = this.playlist(playlistId);
    if (!playlist) return false;
    if (playlist.track_ids.includes(track.id)) {
      this.notify(`《${track.title}》已在歌单《${playlist.name}》中`, 'info');
      return false;
    }
    this.queue({ id: entryId('playlist-track'), type: 'playlist-track', playlistId, trackId: track.id, add: true });
    this.notify(`已添加到歌单《${playlist.name}》`, 'success');
    return true;
  }

  /**
   * Adds many tracks at once (imports). With nothing queued they go in one request; otherwise one
   * entry per track waits behind the queue, so nothing overtakes a change made before, and nothing
   * goes out under an id the server does not know yet.
   */
  async addTracksToPlaylistBulk(playlistId: string, trackIds: readonly string[]): Promise<boolean> {
    const playlist = this.playlist(playlistId);
    const api = this.api;
    if (!playlist || !api) return false;
    const fresh = cleanTrackIds(trackIds).filter((id) => !playlist.track_ids.includes(id));
    if (fresh.length === 0) return true;
    if (this.state.pending.length > 0 || this.running) {
      for (const trackId of fresh) this.queue({ id: entryId('playlist-track'), type: 'playlist-track', playlistId, trackId, add: true }, false);
      void this.sync();
      return true;
    }
    const epoch = this.epoch;
    try {
      const answer = await api.addPlaylistTracksBulk(playlistId, fresh);
      if (epoch !== this.epoch) return false;
      this.merge(answer, this.state.pending);
      return true;
    } catch {
      return false;
    }
  }

  removeTrackFromPlaylist(trackId: string, playlistId: string): void {
    const playlist = this.playlist(playlistId);
    if (!playlist || !playlist.track_ids.includes(trackId)) return;
    this.queue({ id: entryId('playlist-track'), type: 'playlist-track', playlistId, trackId, add: false });
  }

  deletePlaylist(playlistId: string): void {
    const playlist = this.playlist(playlistId);
    if (!playlist) return;
    this.queue({ id: entryId('delete'), type: 'delete', collectionId: playlistId });
    this.notify(`已删除歌单《${playlist.name}》`, 'success');
  }

  /** Reloads from the server, then pushes the outbox; failures stay silent. */
  async refresh(): Promise<void> {
    const api = this.api;
    const epoch = this.epoch;
    if (!api || !this.state.userKey) return;
    this.store.setState({ syncing: true });
    const merged = this.merges;
    try {
      const answer = await api.listCollections();
      if (epoch !== this.epoch) return;
      // An answer to a change that arrived meanwhile is newer than this one.
      if (this.merges === merged) this.merge(answer, this.state.pending);
    } catch {
      // offline or refused: the local copy stands until the next attempt
    } finally {
      if (epoch === this.epoch && !this.running) this.store.setState({ syncing: false });
    }
    if (epoch === this.epoch) await this.sync();
  }

  /** Sends the outbox, oldest first, one entry at a time; a call while one runs waits for it. */
  sync(): Promise<void> {
    if (this.running) return this.running;
    if (!this.api || !this.state.userKey || this.state.pending.length === 0) return Promise.resolve();
    const run = this.drain(this.api, this.state.userKey, this.epoch).finally(() => {
      if (this.running === run) this.running = null;
    });
    this.running = run;
    return run;
  }

  /**
   * Another tab of the same user saved: take its state, so what it already sent is not sent again
   * from here and what it queued is not lost by this tab's next save.
   */
  adoptStored(key: string | null): void {
    const user = this.state.userKey;
    if (!user || (key !== null && key !== cacheKey(user) && key !== outboxKey(user))) return;
    // Storage that refused this tab's last save holds an older state than memory: keep memory.
    if (this.storageFailed) return;
    if (key === null && readText(outboxKey(user)) === this.written) return;
    const stored = readState(user);
    this.written = readText(outboxKey(user));
    this.store.setState({ revision: stored.revision, collections: stored.collections, pending: stored.pending });
  }

  /** The outbox text this tab last stored, and whether storing it failed. */
  private written: string | null = null;
  private storageFailed = false;

  private drain(api: CollectionsApi, user: string, epoch: number): Promise<void> {
    // Tabs of one browser send one at a time, each starting from what the others left stored.
    const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
    const run = () => {
      if (epoch !== this.epoch) return Promise.resolve();
      this.adoptStored(null);
      return this.drainHere(api, user, epoch);
    };
    if (!locks) return run();
    return locks.request(`tunebarn.collections.sync:${user}`, run).catch(() => undefined);
  }

  private async drainHere(api: CollectionsApi, user: string, epoch: number): Promise<void> {
    const mine = () => epoch === this.epoch;
    this.store.setState({ syncing: true });
    try {
      while (mine() && this.state.pending.length > 0) {
        const entry = this.state.pending[0];
        let answer: Collections;
        try {
          answer = await send(api, entry);
        } catch (error) {
          if (!mine()) return;
          const status = error instanceof ApiError ? error.status : undefined;
          if (isCancelled(error) || isRetryable(status)) {
            this.store.setState({ problem: describeError(error) });
            return;
          }
          await this.refused(api, entry, describeError(error), epoch);
          continue;
        }
        if (!mine()) return;
        let pending = this.state.pending.filter((e) => e.id !== entry.id);
        if (entry.type === 'create') {
          const created = findCreated(answer, entry.playlist);
          if (!created) {
            // Sent again later; nothing that names the playlist leaves before it is known.
            this.store.setState({ problem: '服务器的回应中没有新建的歌单，稍后重试' });
            return;
          }
          if (created.id !== entry.playlist.id) {
            this.serverIds.set(entry.playlist.id, created.id);
            pending = replaceLocalId(pending, entry.playlist.id, created.id);
          }
        }
        if (entry.type === 'import') markLegacyImported(user);
        if (this.state.refused || this.state.problem) this.store.setState({ refused: null, problem: null });
        this.merge(answer, pending);
      }
    } finally {
      if (mine()) this.store.setState({ syncing: false });
    }
  }

  /** A permanent refusal drops the entry and returns the display to the server's truth. */
  private async refused(api: CollectionsApi, entry: OutboxEntry, reason: string, epoch: number): Promise<void> {
    let pending = this.state.pending.filter((e) => e.id !== entry.id);
    // Changes to a playlist the server never created would name an id it does not know.
    if (entry.type === 'create') pending = pending.filter((e) => !namesPlaylist(e, entry.playlist.id));
    this.save({ ...this.state, pending });
    this.store.setState({ refused: reason });
    try {
      const answer = await api.listCollections();
      if (epoch !== this.epoch) return;
      this.merge(answer, this.state.pending);
    } catch {
      // the current collections stand until the next answer
    }
  }

  private merges = 0;

  private merge(answer: Collections, pending: OutboxEntry[]): void {
    this.merges++;
    this.save({ revision: answer.revision, collections: replay(fromServer(answer), pending), pending });
  }

  private queue(entry: OutboxEntry, startSync = true): void {
    const state = this.state;
    this.save({ ...state, collections: replay(state.collections, [entry]), pending: [...state.pending, entry] });
    if (startSync) void this.sync();
  }

  private save(next: CollectionsState): void {
    const user = this.state.userKey;
    if (!user) return;
    const problem = next.pending.length === 0 ? null : this.state.problem;
    this.store.setState({ revision: next.revision, collections: next.collections, pending: next.pending, problem });
    writeState(user, next);
    const text = JSON.stringify(next.pending);
    this.written = readText(outboxKey(user));
    this.storageFailed = this.written !== text;
  }
}

/** The page's one collections store. */
export const collections = new CollectionsStore();
