// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { Collections } from '../../api';
import {
  applyEntry,
  type Collection,
  cleanCollections,
  cleanOutbox,
  exportFileName,
  findCreated,
  fromServer,
  isRetryable,
  type OutboxEntry,
  replaceLocalId,
  replay,
} from './model';

const NOW = '2026-01-02T03:04:05.000Z';
const fav = (...ids: string[]): Collection => ({ id: 'favorites', kind: 'favorites', name: '我的收藏', track_ids: ids, created_at: '1970-01-01T00:00:00.000Z' });
const pl = (id: string, name: string, ...ids: string[]): Collection => ({ id, kind: 'playlist', name, track_ids: ids, created_at: '2026-01-01T00:00:00.000Z' });
const brief = (cs: Collection[]) => cs.map((c) => `${c.id}:${c.name}:${c.track_ids.join(',')}`);

describe('replaying one entry', () => {
  const base = [fav('t1'), pl('p1', 'Road', 't1')];
  const cases: Array<[string, Collection[], OutboxEntry, string[]]> = [
    ['create appends the playlist', base, { id: 'e', type: 'create', playlist: pl('L', 'New') }, ['favorites:我的收藏:t1', 'p1:Road:t1', 'L:New:']],
    ['create replaces one with the same id', base, { id: 'e', type: 'create', playlist: pl('p1', 'Again') }, ['favorites:我的收藏:t1', 'p1:Again:']],
    ['delete removes it', base, { id: 'e', type: 'delete', collectionId: 'p1' }, ['favorites:我的收藏:t1']],
    ['favourite add appends once', base, { id: 'e', type: 'favorite', trackId: 't2', add: true }, ['favorites:我的收藏:t1,t2', 'p1:Road:t1']],
    ['favourite add of a present track', base, { id: 'e', type: 'favorite', trackId: 't1', add: true }, ['favorites:我的收藏:t1', 'p1:Road:t1']],
    ['favourite remove', base, { id: 'e', type: 'favorite', trackId: 't1', add: false }, ['favorites:我的收藏:', 'p1:Road:t1']],
    ['favourite add without a list creates it', [pl('p1', 'Road')], { id: 'e', type: 'favorite', trackId: 't9', add: true }, ['p1:Road:', 'favorites:我的收藏:t9']],
    ['favourite remove without a list changes nothing', [pl('p1', 'Road')], { id: 'e', type: 'favorite', trackId: 't9', add: false }, ['p1:Road:']],
    ['rename', base, { id: 'e', type: 'rename', playlistId: 'p1', name: 'Night' }, ['favorites:我的收藏:t1', 'p1:Night:t1']],
    ['playlist track add', base, { id: 'e', type: 'playlist-track', playlistId: 'p1', trackId: 't2', add: true }, ['favorites:我的收藏:t1', 'p1:Road:t1,t2']],
    ['playlist track remove', base, { id: 'e', type: 'playlist-track', playlistId: 'p1', trackId: 't1', add: false }, ['favorites:我的收藏:t1', 'p1:Road:']],
    ['playlist track on a missing playlist', base, { id: 'e', type: 'playlist-track', playlistId: 'nope', trackId: 't1', add: true }, ['favorites:我的收藏:t1', 'p1:Road:t1']],
    [
      'import appends what is missing',
      [pl('p1', 'Road')],
      { id: 'e', type: 'import', payload: { revision: 0, favorite_track_ids: ['t5'], playlists: [{ id: 'p1', name: 'Dup', track_ids: [] }, { name: 'Old', track_ids: ['t6'] }] } },
      ['p1:Road:', 'favorites:我的收藏:t5', 'legacy-playlist-1:Old:t6'],
    ],
  ];
  it.each(cases)('%s', (_name, start, entry, expected) => {
    expect(brief(applyEntry(start, entry, NOW))).toEqual(expected);
  });

  it('stamps the playlist it changes', () => {
    const [, changed] = applyEntry(base, { id: 'e', type: 'playlist-track', playlistId: 'p1', trackId: 't2', add: true }, NOW);
    expect(changed.updated_at).toBe(NOW);
  });
});

describe('merging a server answer with a pending outbox', () => {
  const answer: Collections = {
    revision: 7,
    favorite_track_ids: ['t1'],
    playlists: [{ id: 'p1', name: 'Road', track_ids: ['t1'], created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z' }],
  };
  it('replays what is still queued onto the answer, in order', () => {
    const pending: OutboxEntry[] = [
      { id: 'a', type: 'favorite', trackId: 't2', add: true },
      { id: 'b', type: 'create', playlist: pl('L', 'New') },
      { id: 'c', type: 'playlist-track', playlistId: 'L', trackId: 't3', add: true },
      { id: 'd', type: 'delete', collectionId: 'p1' },
    ];
    expect(brief(replay(fromServer(answer), pending, NOW))).toEqual(['favorites:我的收藏:t1,t2', 'L:New:t3']);
  });
  it('an answer without favourites has no favourites collection', () => {
    expect(brief(fromServer({ ...answer, favorite_track_ids: [] }))).toEqual(['p1:Road:t1']);
  });
});

describe('finding the server copy of a new playlist', () => {
  const p = (id: string, name: string, created: string) => ({ id, name, track_ids: [], created_at: created, updated_at: created });
  const local = pl('local-playlist-1', 'Mix');
  it.each([
    ['the same id wins over a name match', [p('pl-9', 'Mix', '2026-05-01'), p('local-playlist-1', 'Mix', '2026-01-01')], 'local-playlist-1'],
    ['else the newest with that name', [p('pl-1', 'Mix', '2026-01-01'), p('pl-3', 'Mix', '2026-03-01'), p('pl-2', 'Mix', '2026-02-01')], 'pl-3'],
    ['another name is no match', [p('pl-1', 'Other', '2026-01-01')], null],
    ['an answer without it', [], null],
  ] as const)('%s', (_name, playlists, expected) => {
    const found = findCreated({ revision: 1, favorite_track_ids: [], playlists: [...playlists] }, local);
    expect(found?.id ?? null).toBe(expected);
  });
});

describe('replacing a local id after its creation', () => {
  it('renames every later reference and leaves the rest', () => {
    const entries: OutboxEntry[] = [
      { id: 'a', type: 'playlist-track', playlistId: 'L', trackId: 't1', add: true },
      { id: 'b', type: 'rename', playlistId: 'L', name: 'X' },
      { id: 'c', type: 'delete', collectionId: 'L' },
      { id: 'd', type: 'create', playlist: pl('L', 'again') },
      { id: 'e', type: 'playlist-track', playlistId: 'other', trackId: 't1', add: true },
      { id: 'f', type: 'favorite', trackId: 'L', add: true },
    ];
    const out = replaceLocalId(entries, 'L', 'S');
    expect(out.map((e) => ('playlistId' in e ? e.playlistId : 'collectionId' in e ? e.collectionId : e.type === 'create' ? e.playlist.id : e.type === 'favorite' ? e.trackId : ''))).toEqual([
      'S', 'S', 'S', 'S', 'other', 'L',
    ]);
  });
});

describe('retry classification', () => {
  it.each([
    [undefined, true],
    [200, true],
    [408, true],
    [409, true],
    [429, true],
    [500, true],
    [503, true],
    [400, false],
    [403, false],
    [404, false],
    [422, false],
  ])('status %s retries: %s', (status, expected) => {
    expect(isRetryable(status)).toBe(expected);
  });
});

describe('export file names', () => {
  it.each([
    ['a/b:c', 'm3u', 'a_b_c.m3u'],
    ['   ', 'json', 'playlist.json'],
    ['', 'm3u', 'playlist.m3u'],
    ['x\\/:*?"<>|y', 'm3u', 'x_y.m3u'],
    ['  ?? ', 'json', '_.json'],
    ['夜 晚', 'json', '夜 晚.json'],
  ])('%j as %s saves %s', (name, format, expected) => {
    expect(exportFileName(name, format)).toBe(expected);
  });
});

describe('reading stored values', () => {
  it('drops invalid collections and later repeats, fills defaults', () => {
    const out = cleanCollections([
      { id: 'favorites', kind: 'odd', track_ids: [' t1 ', 't1', '', 3] },
      { id: 'p', name: '  ', createdAt: '2026-01-01', updatedAt: '2026-01-02' },
      { id: 'p', name: 'dup' },
      { name: 'no id' },
      null,
    ]);
    expect(out).toEqual([
      { id: 'favorites', kind: 'favorites', name: '我的收藏', track_ids: ['t1'], created_at: '1970-01-01T00:00:00.000Z' },
      { id: 'p', kind: 'playlist', name: '未命名歌单', track_ids: [], created_at: '2026-01-01', updated_at: '2026-01-02' },
    ]);
  });
  it('drops outbox entries without their required fields', () => {
    const out = cleanOutbox([
      { id: '1', type: 'favorite', trackId: 't', add: true },
      { id: '2', type: 'favorite', trackId: 't' },
      { id: '3', type: 'create', playlist: { id: 'favorites', kind: 'favorites' } },
      { id: '4', type: 'rename', playlistId: 'p', name: '  ' },
      { id: '5', type: 'delete', collectionId: 'p' },
      { id: '5', type: 'delete', collectionId: 'q' },
      { type: 'delete', collectionId: 'p' },
      { id: '6', type: 'unknown' },
      { id: '7', type: 'import', payload: { revision: -3, favorite_track_ids: ['a'], playlists: [{ name: '' }, { name: ' L ' }] } },
    ]);
    expect(out).toEqual([
      { id: '1', type: 'favorite', trackId: 't', add: true },
      { id: '5', type: 'delete', collectionId: 'p' },
      { id: '7', type: 'import', payload: { revision: 0, favorite_track_ids: ['a'], playlists: [{ name: 'L', track_ids: [] }] } },
    ]);
  });
});
