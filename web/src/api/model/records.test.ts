// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  normalizeBook,
  normalizeBookDetail,
  normalizeBookEntries,
  normalizeBookEntry,
  normalizeChapter,
  normalizeContinueEntries,
  normalizeContinueEntry,
} from './book';
import { normalizeCollections } from './collections';
import { normalizeLibraries, normalizeLibrary } from './library';
import { normalizeUser } from './user';

const BASE = 'http://records.local/app/tunebarn';

describe('normalizeUser', () => {
  it.each([
    ['empty answer', {}, { username: '用户' }],
    ['not an object', 'admin', { username: '用户' }],
    ['alternative names', { user_id: 'u1', name: 'ann', displayName: 'Ann' }, { id: 'u1', username: 'ann', display_name: 'Ann' }],
    ['nickname as display name', { userId: 'u2', account: 'bob', nickname: 'Bobby' }, { id: 'u2', username: 'bob', display_name: 'Bobby' }],
    ['numeric id is absent', { id: 7, username: 'x' }, { username: 'x' }],
    ['empty username stays empty', { username: '' }, { username: '' }],
    ['text flag does not force a change', { username: 'x', must_change_password: 'true' }, { username: 'x' }],
    ['forced change', { username: 'x', must_change_password: true }, { username: 'x', must_change_password: true }],
    [
      'role, status, fnOS and times',
      { username: 'x', role: 'admin', status: 'disabled', fnos_uid: '1000', created_at: 'c', updated_at: ' ' },
      { username: 'x', role: 'admin', status: 'disabled', fnos_uid: '1000', created_at: 'c' },
    ],
    ['capabilities cleaned', { username: 'x', capabilities: ['music_download', ' music_download ', 3] }, { username: 'x', capabilities: ['music_download'] }],
    ['empty capabilities kept', { username: 'x', capabilities: [] }, { username: 'x', capabilities: [] }],
    ['capabilities not a list', { username: 'x', capabilities: 'music_download' }, { username: 'x' }],
  ])('%s', (_name, raw, expected) => {
    expect(normalizeUser(raw)).toEqual(expected);
  });

  it('reads library access with defaults and drops entries without an id', () => {
    const user = normalizeUser({
      username: 'x',
      libraries: [{ id: 'l1', name: 'Music', track_count: '12' }, { name: 'no id' }, { id: 'l2', kind: 'audiobook', permission: 'manage' }],
    });
    expect(user.libraries).toEqual([
      { id: 'l1', name: 'Music', kind: 'music', permission: 'view', track_count: 12, total_size_bytes: 0 },
      { id: 'l2', name: '', kind: 'audiobook', permission: 'manage', track_count: 0, total_size_bytes: 0 },
    ]);
    expect('libraries' in normalizeUser({ username: 'x' })).toBe(false);
  });
});

describe('libraries', () => {
  it('reads a library with directories', () => {
    expect(
      normalizeLibrary({
        id: 'default',
        name: '音乐',
        created_at: 't',
        directories: [{ id: '3', library_id: 'default', path: '/music', sort_order: 1, missing: true }, null],
        track_count: 10,
        total_size_bytes: '2048',
      }),
    ).toEqual({
      id: 'default',
      name: '音乐',
      kind: 'music',
      created_at: 't',
      directories: [
        { id: 3, library_id: 'default', path: '/music', sort_order: 1, missing: true },
        { id: 0, library_id: '', path: '', sort_order: 0, missing: false },
      ],
      track_count: 10,
      total_size_bytes: 2048,
    });
  });

  it.each([
    ['directories not a list', { id: 'a', directories: {} }, []],
    ['missing as text', { id: 'a', directories: [{ missing: 'yes' }] }, [{ id: 0, library_id: '', path: '', sort_order: 0, missing: false }]],
  ])('%s', (_name, raw, directories) => {
    expect(normalizeLibrary(raw).directories).toEqual(directories);
  });

  it('drops libraries without an id', () => {
    expect(normalizeLibraries([{ id: 'a' }, { name: 'x' }, 'junk']).map((l) => l.id)).toEqual(['a']);
    expect(normalizeLibraries({ libraries: [] })).toEqual([]);
  });
});

describe('normalizeCollections', () => {
  it('keeps valid playlists, trims names and defaults times', () => {
    expect(
      normalizeCollections({
        revision: '4',
        favorite_track_ids: ['a', 'a', ' b '],
        playlists: [
          { id: 'p1', name: ' Road ', track_ids: ['x', 'y', 'x'], cover_url: 'c.jpg' },
          { id: 'p2', name: '   ' },
          { id: '', name: 'No id' },
          { id: 3, name: 'numeric id' },
          null,
        ],
      }),
    ).toEqual({
      revision: 4,
      favorite_track_ids: ['a', 'b'],
      playlists: [
        {
          id: 'p1',
          name: 'Road',
          track_ids: ['x', 'y'],
          cover_url: 'c.jpg',
          created_at: '1970-01-01T00:00:00.000Z',
          updated_at: '1970-01-01T00:00:00.000Z',
        },
      ],
    });
  });

  it.each([null, 'x', { playlists: 'none' }])('reads %j as an empty snapshot', (raw) => {
    expect(normalizeCollections(raw)).toEqual({ revision: 0, favorite_track_ids: [], playlists: [] });
  });
});

describe('audiobook records', () => {
  it('fills the defaults of a book', () => {
    expect(normalizeBook({ id: 'b1', year: '2001', tags: ['a'], manual_corrected: 'yes' })).toEqual({
      id: 'b1',
      library_id: '',
      rel_path: '',
      title: '未命名有声书',
      author: '',
      narrator: '',
      description: '',
      year: 2001,
      tags: '',
      genre: '',
      total_duration_ms: 0,
      chapter_count: 0,
      source_kind: 'audio',
      skip_intro_ms: 0,
      skip_outro_ms: 0,
      cover_source: '',
      manual_corrected: false,
      created_at: '',
      updated_at: '',
    });
  });

  it('ignores camelCase names on books', () => {
    expect(normalizeBook({ id: 'b', libraryId: 'x', totalDurationMs: 5 })).toMatchObject({ library_id: '', total_duration_ms: 0 });
  });

  it('reads an entry with an audiobook library without directories and its series', () => {
    const entry = normalizeBookEntry({
      book: { id: 'b1', title: 'T' },
      library: { id: 'l', directories: [{ id: 1 }] },
      series: [{ id: 's1', title: 'One', series_index: '2' }, 'junk'],
    });
    expect(entry.library.kind).toBe('audiobook');
    expect(entry.library.directories).toEqual([]);
    expect(entry.series).toHaveLength(2);
    expect(entry.series[0]).toEqual({ id: 's1', library_id: '', title: 'One', author: '', cover_source: '', created_at: '', series_index: 2 });
    expect(normalizeBookEntry({ book: { id: 'b' }, series: {} }).series).toEqual([]);
  });

  it('drops list entries whose book has no id', () => {
    expect(normalizeBookEntries([{ book: { id: 'a' } }, { book: {} }, {}]).map((e) => e.book.id)).toEqual(['a']);
  });

  it.each([
    ['extra', 'extra'],
    ['Extra', 'main'],
    [undefined, 'main'],
    ['bonus', 'main'],
  ])('chapter kind %j reads as %s', (kind, expected) => {
    expect(normalizeChapter({ chapter_kind: kind }, BASE).chapter_kind).toBe(expected);
  });

  it('reads a book detail with chapters and their tracks', () => {
    const detail = normalizeBookDetail(
      {
        book: { id: 'b1' },
        library: { id: 'l1', kind: 'audiobook' },
        chapters: [{ book_id: 'b1', track_id: 't1', chapter_index: '1', start_ms: 0, track: { id: 't1', duration_ms: 60000 } }],
      },
      BASE,
    );
    expect(detail.book.id).toBe('b1');
    expect(detail.series).toEqual([]);
    expect(detail.chapters[0]).toMatchObject({ chapter_index: 1, chapter_kind: 'main', track: { id: 't1', duration_seconds: 60 } });
    expect(normalizeBookDetail({ chapters: 'none' }, BASE).chapters).toEqual([]);
  });

  it('reads continue entries with progress and a default chapter index of −1', () => {
    const entry = normalizeContinueEntry({ book: { id: 'b' }, progress: { position_ms: '5000', is_finished: true } });
    expect(entry.current_chapter_index).toBe(-1);
    expect(entry.progress).toEqual({
      user_id: '',
      book_id: '',
      current_track_id: '',
      position_ms: 5000,
      duration_ms: 0,
      is_finished: true,
      finished_at: '',
      hide_from_continue: false,
      updated_at: '',
    });
    expect(normalizeContinueEntries({ items: [] })).toEqual([]);
    expect(normalizeContinueEntries([{ book: { id: 'b' } }, { book: {} }])).toHaveLength(1);
  });
});
