// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 300, accounts: 'admin' });
  token = await kit.login('listener', 'listener123');
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown, t = token) => kit.call(method, path, { token: t, body });

describe('audiobooks', () => {
  it('lists books with series and details with chapters that stream', async () => {
    const { books } = (await call('GET', '/api/v1/books')).json;
    expect(books.length).toBeGreaterThan(0);
    expect(books.some((e: { series: unknown[] }) => e.series.length > 0)).toBe(true);
    const detail = (await call('GET', `/api/v1/books/${books[3].book.id}`)).json;
    expect(detail.book.chapter_count).toBe(detail.chapters.length);
    // every fourth book keeps all chapters in one file
    expect(new Set(detail.chapters.map((c: { track_id: string }) => c.track_id)).size).toBe(1);
    expect(detail.chapters[1].start_ms).toBeGreaterThan(0);
    const audio = await fetch(`${kit.base}/api/v1/tracks/${detail.chapters[0].track_id}/stream?access_token=${token}`, { headers: { Range: 'bytes=0-3' } });
    expect(audio.status).toBe(206);
  });

  it('keeps progress, continue entries and bookmarks per user', async () => {
    const { books } = (await call('GET', '/api/v1/books')).json;
    const detail = (await call('GET', `/api/v1/books/${books[3].book.id}`)).json;
    const third = detail.chapters[2];
    const body = { current_track_id: third.track_id, position_ms: third.start_ms + 5000, duration_ms: 90000, is_finished: false, hide_from_continue: false };
    expect((await call('PUT', `/api/v1/me/books/${detail.book.id}/progress`, body)).json.position_ms).toBe(third.start_ms + 5000);
    const [entry] = (await call('GET', '/api/v1/me/books/continue')).json;
    expect(entry).toMatchObject({ current_chapter_index: 2, chapter_position_ms: 5000, current_chapter_title: third.chapter_title });
    const mark = (await call('POST', `/api/v1/me/books/${detail.book.id}/bookmarks`, { track_id: third.track_id, position_ms: third.start_ms + 1000, note: '好段落' })).json;
    expect(mark).toMatchObject({ chapter_index: 2, chapter_position_ms: 1000 });
    expect((await call('GET', `/api/v1/me/books/${detail.book.id}/bookmarks`)).json).toHaveLength(1);
    expect((await call('DELETE', `/api/v1/me/books/${detail.book.id}/bookmarks/${mark.id}`)).status).toBe(204);
    expect((await call('PUT', `/api/v1/me/books/${detail.book.id}/progress`, { ...body, current_track_id: 'elsewhere' })).status).toBe(400);
  });

  it('stores skip rules, listening events and reports them', async () => {
    const { books } = (await call('GET', '/api/v1/books')).json;
    const id = books[0].book.id;
    expect((await call('PUT', `/api/v1/me/books/${id}/playback-rules`, { intro_skip_ms: 5000, outro_skip_ms: 0, keep_first_intro: true })).json).toMatchObject({ intro_skip_ms: 5000, keep_first_intro: true });
    const ev = { event_id: 'e1', book_id: id, track_id: 'x', chapter_index: 0, listened_ms: 60000, played_at: new Date().toISOString() };
    expect((await call('POST', '/api/v1/audiobook/listening/events', { events: [ev, ev] })).json).toEqual({ accepted: 1, duplicates: 1 });
    const report = (await call('GET', '/api/v1/audiobook/report')).json;
    expect(report).toMatchObject({ total_listened_ms: 60000, total_plays: 1, unique_books: 1 });
    expect(report.top_books[0]).toMatchObject({ book_id: id, plays: 1 });
  });

  it('lets only editors change a book', async () => {
    const { books } = (await call('GET', '/api/v1/books')).json;
    const id = books[0].book.id;
    expect((await call('PATCH', `/api/v1/books/${id}`, { title: 'x' })).status).toBe(403);
    const admin = await kit.login();
    const r = await call('PATCH', `/api/v1/books/${id}`, { title: ' 新书名 ', skip_intro_ms: 4000, series: '合集', series_index: 2 }, admin);
    expect(r.json.book).toMatchObject({ title: '新书名', skip_intro_ms: 4000, manual_corrected: true });
    expect((await call('GET', `/api/v1/books/${id}`, undefined, admin)).json.series[0]).toMatchObject({ title: '合集', series_index: 2 });
    expect((await call('PATCH', `/api/v1/books/${id}`, { year: -1 }, admin)).status).toBe(400);
  });

  it('is closed while the module is off', async () => {
    const admin = await kit.login();
    await call('PUT', '/api/v1/admin/features', { audiobook_enabled: false }, admin);
    expect((await call('GET', '/api/v1/books')).json.code).toBe('audiobook_disabled');
    await call('PUT', '/api/v1/admin/features', { audiobook_enabled: true }, admin);
  });
});
