// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { normalizeBookmark, normalizePlaybackRules } from './books';
import { createApiClient } from './client';
import { installFakeFetch, json } from './test-support';

describe('book records', () => {
  it.each([
    { name: 'fields default from the file position', raw: { id: 'm', position_ms: 5000 }, want: { chapter_index: -1, chapter_position_ms: 5000, book_position_ms: 5000, note: '' } },
    { name: 'numeric texts are read', raw: { id: 'm', position_ms: '7000', chapter_index: '3', chapter_position_ms: 100 }, want: { position_ms: 7000, chapter_index: 3, chapter_position_ms: 100 } },
  ])('bookmark: $name', ({ raw, want }) => {
    expect(normalizeBookmark(raw)).toMatchObject(want);
  });

  it('reads negative skip amounts as 0', () => {
    expect(normalizePlaybackRules({ intro_skip_ms: -5, outro_skip_ms: 3000, keep_first_intro: true })).toMatchObject({ intro_skip_ms: 0, outro_skip_ms: 3000, keep_first_intro: true });
  });
});

describe('book operations', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('reads a continue answer that is not an array as empty, and drops bookmarks without id', async () => {
    const fake = installFakeFetch((call) => {
      if (call.url.includes('/continue')) return json({ items: [] });
      if (call.url.includes('/bookmarks')) return json([{ id: 'a', position_ms: 1 }, { position_ms: 2 }]);
      return json({});
    });
    const api = createApiClient('http://nas.local/app/tunebarn', { getToken: () => 't' });
    expect(await api.listContinueAudiobooks()).toEqual([]);
    expect((await api.listAudiobookBookmarks('b 1')).map((b) => b.id)).toEqual(['a']);
    expect(fake.calls.at(-1)!.url).toContain('/api/v1/me/books/b%201/bookmarks');
  });

  it('sends progress rounded, never hidden from the continue list', async () => {
    const fake = installFakeFetch(() => json({}));
    const api = createApiClient('http://nas.local/app/tunebarn', { getToken: () => 't' });
    await api.updateAudiobookProgress('b', { current_track_id: 't', position_ms: 1234.6, duration_ms: 9000.2, is_finished: false });
    const put = fake.calls.find((c) => c.method === 'PUT')!;
    expect(JSON.parse(String(put.body))).toEqual({ current_track_id: 't', position_ms: 1235, duration_ms: 9000, is_finished: false, hide_from_continue: false });
  });
});

describe('a long book', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('reads every chapter of a book read in batches, in order', async () => {
    const chapters = Array.from({ length: 1001 }, (_, i) => ({ track_id: `t${i}`, chapter_index: i, track: { id: `t${i}` } }));
    installFakeFetch(() => json({ book: { id: 'b', title: '长' }, chapters }));
    const api = createApiClient('http://nas.local/app/tunebarn', { getToken: () => 't' });
    const detail = await api.getAudiobook('b');
    expect(detail.book.title).toBe('长');
    expect(detail.chapters).toHaveLength(1001);
    expect(detail.chapters[1000]).toMatchObject({ track_id: 't1000', chapter_index: 1000, track: { id: 't1000' } });
  });
});
