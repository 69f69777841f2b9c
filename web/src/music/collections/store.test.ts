import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Collections } from '../../api';
import { type CollectionsApi, CollectionsStore } from './store';
import { cacheKey, importedKey, LEGACY_FAVORITES_KEY, OWNER_KEY, outboxKey } from './storage';

type Call = { op: string; args: unknown[] };

/** A small server keeping one user's collections, with scripted failures and held answers. */
function fakeServer(options: { adoptIds?: boolean; omitCreated?: boolean } = {}) {
  let revision = 0;
  let next = 1;
  const favorites: string[] = [];
  const playlists: Array<{ id: string; name: string; track_ids: string[]; created_at: string; updated_at: string }> = [];
  const calls: Call[] = [];
  const failures: Array<{ op: string; error: Error }> = [];
  const holds: Array<{ op: string; release: Promise<void> }> = [];
  const snapshot = (): Collections => ({
    revision,
    favorite_track_ids: [...favorites],
    playlists: playlists.map((p) => ({ ...p, track_ids: [...p.track_ids] })),
  });
  const find = (id: string) => {
    const p = playlists.find((x) => x.id === id);
    if (!p) throw new ApiError('playlist not found', { status: 404 });
    return p;
  };
  const op =
    (name: string, change: (...args: string[]) => void, hideCreated = false) =>
    async (...args: unknown[]): Promise<Collections> => {
      calls.push({ op: name, args });
      const hold = holds.findIndex((h) => h.op === name);
      if (hold >= 0) await holds.splice(hold, 1)[0].release;
      const fail = failures.findIndex((f) => f.op === name);
      if (fail >= 0) throw failures.splice(fail, 1)[0].error;
      change(...(args as string[]));
      revision++;
      const snap = snapshot();
      if (hideCreated) snap.playlists = [];
      return snap;
    };
  const api: CollectionsApi = {
    listCollections: async () => {
      calls.push({ op: 'list', args: [] });
      const fail = failures.findIndex((f) => f.op === 'list');
      if (fail >= 0) throw failures.splice(fail, 1)[0].error;
      return snapshot();
    },
    addFavorite: op('addFavorite', (id) => void (favorites.includes(id) || favorites.push(id))),
    removeFavorite: op('removeFavorite', (id) => {
      const i = favorites.indexOf(id);
      if (i < 0) throw new ApiError('not a favourite', { status: 404 });
      favorites.splice(i, 1);
    }),
    createPlaylist: op(
      'createPlaylist',
      (id, name) => {
        const at = new Date(Date.UTC(2026, 0, 1, 0, 0, next)).toISOString();
        playlists.push({ id: options.adoptIds ? id : `pl-${next}`, name, track_ids: [], created_at: at, updated_at: at });
        next++;
      },
      options.omitCreated,
    ),
    updatePlaylist: op('updatePlaylist', (id, name) => void (find(id).name = name)),
    deletePlaylist: op('deletePlaylist', (id) => {
      find(id);
      playlists.splice(playlists.findIndex((p) => p.id === id), 1);
    }),
    addPlaylistTrack: op('addPlaylistTrack', (id, track) => void find(id).track_ids.push(track)),
    removePlaylistTrack: op('removePlaylistTrack', (id, track) => {
      const p = find(id);
      p.track_ids = p.track_ids.filter((t) => t !== track);
    }),
    importCollections: op('importCollections', () => {}),
    addPlaylistTracksBulk: async (...args: unknown[]) => {
      const [id, tracks] = args as [string, string[]];
      return op('addPlaylistTracksBulk', () => {
        const p = find(id);
        for (const t of tracks) if (!p.track_ids.includes(t)) p.track_ids.push(t);
      })(id, '…');
    },
  };
  return {
    api,
    calls,
    sent: () => calls.filter((c) => c.op !== 'list').map((c) => `${c.op}(${c.args.map((a) => (typeof a === 'string' ? a : '…')).join(',')})`),
    snapshot,
    failNext(opName: string, status?: number) {
      failures.push({ op: opName, error: new ApiError('refused', status === undefined ? {} : { status }) });
    },
    hold(opName: string) {
      let release!: () => void;
      holds.push({ op: opName, release: new Promise<void>((r) => (release = r)) });
      return () => release();
    },
  };
}

const track = (id: string) => ({ id, title: `Song ${id}` });
const settle = () => new Promise((r) => setTimeout(r, 0));
const brief = (s: CollectionsStore) => s.state.collections.map((c) => `${c.id}:${c.track_ids.join(',')}`);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

async function signedIn(server = fakeServer(), user = 'u1') {
  const store = new CollectionsStore();
  store.setUser(user, server.api);
  await store.refresh();
  return store;
}

describe('sending the outbox', () => {
  it('sends each change once, in order, and empties the outbox', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    store.toggleFavorite(track('t1'));
    store.toggleFavorite(track('t2'));
    store.toggleFavorite(track('t1'));
    await store.sync();
    expect(server.sent()).toEqual(['addFavorite(t1)', 'addFavorite(t2)', 'removeFavorite(t1)']);
    expect(server.snapshot().favorite_track_ids).toEqual(['t2']);
    expect(store.state.pending).toEqual([]);
    expect(JSON.parse(localStorage.getItem(outboxKey('u1'))!)).toEqual([]);
  });

  it('a change made while a request is in flight survives the merge of its answer', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    const release = server.hold('addFavorite');
    store.toggleFavorite(track('t1'));
    await settle();
    store.toggleFavorite(track('t2'));
    expect(brief(store)).toEqual(['favorites:t1,t2']);
    release();
    await store.sync();
    expect(brief(store)).toEqual(['favorites:t1,t2']);
    expect(server.snapshot().favorite_track_ids).toEqual(['t1', 't2']);
  });

  it('a reload that answers after a change was merged does not take the change back', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    // The reload's answer is read before the change reaches the server, and arrives after it.
    let late!: (c: Collections) => void;
    const list = server.api.listCollections;
    server.api.listCollections = async () => {
      const stale = await list();
      return new Promise<Collections>((resolve) => (late = () => resolve(stale)));
    };
    const reload = store.refresh();
    await settle();
    server.api.listCollections = list;
    store.toggleFavorite(track('t1'));
    await store.sync();
    late(server.snapshot());
    await reload;
    expect(brief(store)).toEqual(['favorites:t1']);
  });

  it.each([
    ['no connection', undefined],
    ['a 500', 500],
    ['a 409', 409],
    ['a 429', 429],
  ])('%s keeps the entry and everything behind it', async (_name, status) => {
    const server = fakeServer();
    const store = await signedIn(server);
    server.failNext('addFavorite', status);
    store.toggleFavorite(track('t1'));
    store.toggleFavorite(track('t2'));
    await store.sync();
    expect(store.state.pending.map((e) => e.type === 'favorite' && e.trackId)).toEqual(['t1', 't2']);
    expect(brief(store)).toEqual(['favorites:t1,t2']);
    expect(store.state.problem).not.toBeNull();
    await store.sync();
    expect(store.state.pending).toEqual([]);
    expect(server.snapshot().favorite_track_ids).toEqual(['t1', 't2']);
    expect(store.state.problem).toBeNull();
  });

  it('a 404 drops that entry alone and shows the server state again', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    store.toggleFavorite(track('t1'));
    await store.sync();
    server.failNext('removeFavorite', 404);
    store.toggleFavorite(track('t1'));
    store.toggleFavorite(track('t2'));
    await store.sync();
    expect(server.sent()).toEqual(['addFavorite(t1)', 'removeFavorite(t1)', 'addFavorite(t2)']);
    expect(brief(store)).toEqual(['favorites:t1,t2']);
    expect(store.state.pending).toEqual([]);
  });

  it('a refusal whose reload fails keeps the collections and drops only the entry', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    server.failNext('addFavorite', 400);
    server.failNext('list');
    store.toggleFavorite(track('t1'));
    await store.sync();
    expect(store.state.pending).toEqual([]);
    expect(brief(store)).toEqual(['favorites:t1']);
  });
});

describe('creating playlists', () => {
  it.each([
    ['the server keeps the local id', true],
    ['the server assigns its own id', false],
  ])('%s: later changes name the server id and the creation answers true', async (_name, adoptIds) => {
    const server = fakeServer({ adoptIds });
    const store = await signedIn(server);
    server.failNext('createPlaylist'); // offline: the creation waits
    const created = await store.createPlaylist('  Mix ');
    expect(created).toBe(true);
    const local = store.state.collections.find((c) => c.name === 'Mix')!;
    expect(local.id).toMatch(/^local-playlist-\d+-[0-9a-z]{7}$/);
    expect(store.addTrackToPlaylist(track('t1'), local.id)).toBe(true);
    await store.sync();
    const serverId = server.snapshot().playlists[0].id;
    expect(serverId).toBe(adoptIds ? local.id : 'pl-1');
    expect(server.sent().slice(-1)).toEqual([`addPlaylistTrack(${serverId},t1)`]);
    expect(brief(store)).toEqual([`${serverId}:t1`]);
  });

  it('an answer without the new playlist keeps it queued and sends nothing that names it', async () => {
    const server = fakeServer({ omitCreated: true });
    const store = await signedIn(server);
    const created = await store.createPlaylist('Mix');
    const local = store.state.collections.find((c) => c.name === 'Mix')!;
    store.addTrackToPlaylist(track('t1'), local.id);
    await store.sync();
    expect(created).toBe(true);
    expect(server.sent().filter((s) => s.startsWith('addPlaylistTrack'))).toEqual([]);
    expect(store.state.pending.map((e) => e.type)).toEqual(['create', 'playlist-track']);
  });

  it('a playlist deleted while its creation waits is created and then deleted under the server id', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    server.failNext('createPlaylist');
    await store.createPlaylist('Gone');
    const local = store.state.collections.find((c) => c.name === 'Gone')!;
    store.deletePlaylist(local.id);
    expect(store.state.collections).toEqual([]);
    await store.sync();
    expect(server.sent().slice(-2)).toEqual(['createPlaylist(' + local.id + ',Gone)', 'deletePlaylist(pl-1)']);
    expect(server.snapshot().playlists).toEqual([]);
    expect(store.state.pending).toEqual([]);
  });

  it('a creation refused for good takes the changes that name its playlist with it', async () => {
    const server = fakeServer();
    const store = await signedIn(server);
    server.failNext('createPlaylist'); // the first attempt waits, so the track joins the queue
    server.failNext('createPlaylist', 400);
    await store.createPlaylist('Bad');
    const local = store.state.collections.find((c) => c.name === 'Bad')!;
    store.addTrackToPlaylist(track('t1'), local.id);
    store.toggleFavorite(track('t2'));
    await store.sync();
    expect(server.sent().filter((s) => s.startsWith('addPlaylistTrack'))).toEqual([]);
    expect(server.snapshot().favorite_track_ids).toEqual(['t2']);
    expect(store.state.pending).toEqual([]);
  });

  it('an empty name answers false without an entry', async () => {
    const store = await signedIn();
    expect(await store.createPlaylist('   ')).toBe(false);
    expect(store.state.pending).toEqual([]);
  });

  it('adding a track already in the playlist answers false with a notice and no entry', async () => {
    const server = fakeServer({ adoptIds: true });
    const store = await signedIn(server);
    const notices: string[] = [];
    store.setNotify((m) => notices.push(m));
    await store.createPlaylist('Mix');
    const id = store.state.collections[0].id;
    expect(store.addTrackToPlaylist(track('t1'), id)).toBe(true);
    await store.sync();
    expect(store.addTrackToPlaylist(track('t1'), id)).toBe(false);
    expect(store.addTrackToPlaylist(track('t1'), 'missing')).toBe(false);
    expect(store.state.pending).toEqual([]);
    expect(notices).toEqual(['已添加到歌单《Mix》', '《Song t1》已在歌单《Mix》中']);
  });
});

describe('two tabs of one user', () => {
  it('a tab does not send again what another tab already sent', async () => {
    const server = fakeServer();
    const a = await signedIn(server);
    server.failNext('addFavorite');
    a.toggleFavorite(track('t1'));
    await a.sync();
    server.failNext('addFavorite');
    const b = await signedIn(server);
    expect(b.state.pending).toHaveLength(1);
    await a.sync();
    expect(server.snapshot().favorite_track_ids).toEqual(['t1']);
    const sent = server.sent().length;
    // b still holds the entry in memory, but starts from what is stored
    await b.sync();
    expect(server.sent()).toHaveLength(sent);
    expect(b.state.pending).toEqual([]);
  });

  it('takes the other tab\'s queue when it saves, so its own next save keeps it', async () => {
    const server = fakeServer();
    const a = await signedIn(server);
    const b = await signedIn(server);
    server.failNext('addFavorite');
    a.toggleFavorite(track('t1'));
    await a.sync();
    b.adoptStored(outboxKey('u1'));
    server.failNext('addFavorite');
    b.toggleFavorite(track('t2'));
    await b.sync();
    expect(JSON.parse(localStorage.getItem(outboxKey('u1'))!)).toHaveLength(2);
  });
});

describe('bulk add', () => {
  it('sends one request when nothing waits, and queues single entries behind a waiting creation', async () => {
    const server = fakeServer({ adoptIds: true });
    const store = await signedIn(server);
    await store.createPlaylist('Mix');
    const id = store.state.collections[0].id;
    expect(await store.addTracksToPlaylistBulk(id, ['t1', 't2', 't1', ' '])).toBe(true);
    expect(server.sent().slice(-1)).toEqual([`addPlaylistTracksBulk(${id},…)`]);
    expect(brief(store)).toEqual([`${id}:t1,t2`]);

    server.failNext('createPlaylist');
    await store.createPlaylist('Later');
    const later = store.state.collections.find((c) => c.name === 'Later')!.id;
    expect(await store.addTracksToPlaylistBulk(later, ['t3', 't4'])).toBe(true);
    expect(brief(store)).toEqual([`${id}:t1,t2`, `${later}:t3,t4`]);
    await store.sync();
    expect(server.sent().slice(-3)).toEqual([`createPlaylist(${later},Later)`, `addPlaylistTrack(${later},t3)`, `addPlaylistTrack(${later},t4)`]);
  });
});

describe('users', () => {
  it('an answer for the previous user never reaches the next user', async () => {
    const server = fakeServer();
    const other = fakeServer();
    const store = await signedIn(server, 'alice');
    const release = server.hold('addFavorite');
    store.toggleFavorite(track('t1'));
    await settle();
    store.setUser('bob', other.api);
    await store.refresh();
    release();
    await settle();
    await settle();
    expect(store.state.userKey).toBe('bob');
    expect(store.state.collections).toEqual([]);
    expect(JSON.parse(localStorage.getItem(cacheKey('bob'))!).collections).toEqual([]);
    // alice's entry is still hers: it is not lost, and it is sent when she is back
    expect(JSON.parse(localStorage.getItem(outboxKey('alice'))!)).toHaveLength(1);
    store.setUser('alice', server.api);
    await store.refresh();
    expect(store.state.pending).toEqual([]);
    expect(server.snapshot().favorite_track_ids).toEqual(['t1']);
  });

  it('a change made offline survives a reload and is sent once', async () => {
    const server = fakeServer();
    let store = await signedIn(server);
    server.failNext('addFavorite');
    store.toggleFavorite(track('t1'));
    await store.sync();
    store = new CollectionsStore();
    store.setUser('u1', server.api);
    expect(brief(store)).toEqual(['favorites:t1']);
    await store.refresh();
    expect(server.sent()).toEqual(['addFavorite(t1)', 'addFavorite(t1)']);
    expect(store.state.pending).toEqual([]);
  });

  it('reads a cache stored as a bare array', () => {
    localStorage.setItem(cacheKey('u1'), JSON.stringify([{ id: 'p', name: 'Old', track_ids: ['a'] }]));
    const store = new CollectionsStore();
    store.setUser('u1', null);
    expect(store.state.revision).toBe(0);
    expect(brief(store)).toEqual(['p:a']);
  });

  it('moves the earlier release keys over', () => {
    localStorage.setItem('oakreel.collections.cache:u%201', JSON.stringify({ revision: 4, collections: [{ id: 'favorites', track_ids: ['x'] }] }));
    const store = new CollectionsStore();
    store.setUser('u 1', null);
    expect(store.state.revision).toBe(4);
    expect(localStorage.getItem('oakreel.collections.cache:u%201')).toBeNull();
  });
});

describe('legacy import', () => {
  beforeEach(() => {
    localStorage.setItem(LEGACY_FAVORITES_KEY, JSON.stringify(['t1', 't2']));
    localStorage.setItem('tunebarn.playlists', JSON.stringify([{ id: 'old-1', name: 'Old', trackIds: ['t3'] }, { name: 'no id' }]));
  });

  it('the first user imports once and owns the data; a second user imports nothing', async () => {
    const server = fakeServer();
    const store = new CollectionsStore();
    store.setUser('alice', server.api);
    expect(brief(store)).toEqual(['favorites:t1,t2', 'old-1:t3']);
    await store.refresh();
    expect(server.sent()).toEqual(['importCollections(…)']);
    expect(server.calls.find((c) => c.op === 'importCollections')!.args[0]).toMatchObject({
      revision: 0,
      favorite_track_ids: ['t1', 't2'],
      playlists: [{ id: 'old-1', name: 'Old', track_ids: ['t3'], created_at: '1970-01-01T00:00:00.000Z' }],
    });
    expect(localStorage.getItem(importedKey('alice'))).toBe('true');
    expect(localStorage.getItem(OWNER_KEY)).toBe('alice');

    store.setUser('alice', null);
    store.setUser('alice', server.api);
    expect(store.state.pending).toEqual([]);

    const other = fakeServer();
    store.setUser('bob', other.api);
    await store.refresh();
    expect(other.sent()).toEqual([]);
    expect(store.state.collections).toEqual([]);
  });
});
