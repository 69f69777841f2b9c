import { sendBytes } from './audio.js';
import { requestSpeech, speechMarks } from './speech.js';
import { coverPng } from './cover.js';
import type { BookRec } from './books.js';
import { HttpError, readJson, sendJson, sendNoContent } from './http.js';
import type { Ctx, Router } from './router.js';
import { requireUser } from './session.js';
import type { Account, State } from './state.js';
import { trackJson } from './trackjson.js';

export interface BookProgressRec {
  current_track_id: string;
  position_ms: number;
  duration_ms: number;
  is_finished: boolean;
  finished_at: string;
  hide_from_continue: boolean;
  updated_at: string;
}

export function requireAudiobook(ctx: Ctx, allowQuery = false): Account {
  const a = requireUser(ctx, allowQuery);
  if (!ctx.st.features.audiobook_enabled) throw new HttpError(403, 'audiobook module is disabled', 'audiobook_disabled');
  if (a.capabilities.includes('audiobook_disabled')) throw new HttpError(403, 'audiobooks are disabled for this account', 'audiobook_disabled');
  return a;
}

function visibleBooks(st: State, a: Account): BookRec[] {
  const allowed = st.allowedLibraries(a);
  return st.books.filter((b) => allowed.has(b.library_id));
}

function book(ctx: Ctx, a: Account): BookRec {
  const b = visibleBooks(ctx.st, a).find((x) => x.id === ctx.params.id);
  if (!b) throw new HttpError(404, 'book not found');
  return b;
}

function bookJson(b: BookRec) {
  const { series, chapters, ...rest } = b;
  void series;
  return { ...rest, total_duration_ms: chapters.reduce((s, c) => s + c.duration_ms, 0), chapter_count: chapters.length, source_kind: 'audio' };
}

function entryJson(st: State, b: BookRec) {
  const lib = st.library.libraries.find((l) => l.id === b.library_id);
  const seasons = b.series ? st.books.filter((x) => x.series?.id === b.series!.id) : [];
  return {
    book: bookJson(b),
    library: lib ? { id: lib.id, name: lib.name, kind: lib.kind, created_at: lib.created_at } : {},
    series: b.series ? [{ id: b.series.id, library_id: b.library_id, title: b.series.title, author: b.author, cover_source: seasons[0]?.cover_source ?? '', created_at: b.created_at, series_index: b.series.index }] : [],
  };
}

function progressMap(st: State, a: Account): Map<string, BookProgressRec> {
  let m = st.bookProgress.get(a.id);
  if (!m) st.bookProgress.set(a.id, (m = new Map()));
  return m;
}

function progressJson(a: Account, bookId: string, p: BookProgressRec | undefined) {
  return { user_id: a.id, book_id: bookId, ...(p ?? { current_track_id: '', position_ms: 0, duration_ms: 0, is_finished: false, finished_at: '', hide_from_continue: false, updated_at: '' }) };
}

/** The chapter a file position falls in. */
function chapterAt(b: BookRec, trackId: string, positionMs: number) {
  const inFile = b.chapters.filter((c) => c.track_id === trackId);
  return inFile.find((c) => positionMs >= c.start_ms && positionMs < c.start_ms + c.duration_ms) ?? inFile.at(-1);
}

function num(v: unknown, key: string): number {
  if (typeof v !== 'number' || !Number.isFinite(v) || v < 0) throw new HttpError(400, `invalid ${key}`);
  return Math.round(v);
}

export function registerBooks(r: Router): void {
  r.get('/api/v1/books', (ctx) => {
    const a = requireAudiobook(ctx);
    const lib = ctx.query.get('library_id');
    sendJson(ctx.res, 200, { books: visibleBooks(ctx.st, a).filter((b) => !lib || b.library_id === lib).map((b) => entryJson(ctx.st, b)) });
  });

  r.get('/api/v1/books/:id', (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const seed = ctx.st.options.seed;
    // the first chapters are the likely ones to be played next: have their titles spoken ahead
    for (const c of b.chapters.slice(0, 3)) {
      const t = ctx.st.bookTracks.get(c.track_id);
      const mark = t && speechMarks(t)?.find((m) => m.atMs === c.start_ms);
      if (mark) requestSpeech(mark.text, () => {});
    }
    sendJson(ctx.res, 200, {
      ...entryJson(ctx.st, b),
      chapters: b.chapters.map((c) => ({ book_id: b.id, track_id: c.track_id, chapter_index: c.chapter_index, chapter_title: c.chapter_title, chapter_kind: c.chapter_kind, start_ms: c.start_ms, manual_corrected: false, track: trackJson(ctx.st.bookTracks.get(c.track_id)!, seed, 'snake') })),
    });
  });

  r.get('/api/v1/books/:id/cover', (ctx) => {
    const a = requireAudiobook(ctx, true);
    const b = book(ctx, a);
    if (!b.cover_source) throw new HttpError(404, 'cover not found');
    const t = ctx.st.bookTracks.get(b.chapters[0].track_id)!;
    const size = Math.min(2048, Math.max(16, Number(ctx.query.get('size')) || 512));
    sendBytes(ctx.res, coverPng(t.toneHz * 7, size), 'image/png', undefined, ctx.req.method === 'HEAD');
  });

  const editable = (ctx: Ctx, a: Account, b: BookRec) => {
    const p = ctx.st.permission(a, b.library_id);
    if (p !== 'manage' && p !== 'contribute') throw new HttpError(403, 'permission denied', 'forbidden');
  };

  r.patch('/api/v1/books/:id', async (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    editable(ctx, a, b);
    const body = await readJson(ctx.req);
    const texts = ['title', 'author', 'narrator', 'genre', 'tags', 'description'] as const;
    for (const k of texts) if (k in body && typeof body[k] !== 'string') throw new HttpError(400, `invalid ${k}`);
    if ('title' in body && !(body.title as string).trim()) throw new HttpError(400, 'title is required');
    const numbers = ['year', 'series_index', 'skip_intro_ms', 'skip_outro_ms'] as const;
    const n: Partial<Record<(typeof numbers)[number], number>> = {};
    for (const k of numbers) if (k in body) n[k] = num(body[k], k);
    if ((n.skip_intro_ms ?? 0) > 600_000 || (n.skip_outro_ms ?? 0) > 600_000) throw new HttpError(400, 'skip is longer than ten minutes');
    for (const k of texts) if (k in body) b[k] = (body[k] as string).trim();
    if (n.year !== undefined) b.year = n.year;
    if (n.skip_intro_ms !== undefined) b.skip_intro_ms = n.skip_intro_ms;
    if (n.skip_outro_ms !== undefined) b.skip_outro_ms = n.skip_outro_ms;
    if ('series' in body) {
      const title = typeof body.series === 'string' ? body.series.trim() : '';
      if (!title) b.series = undefined;
      else {
        const existing = ctx.st.books.find((x) => x.series?.title === title)?.series;
        b.series = { id: existing?.id ?? `series-${b.id}`, title, index: n.series_index ?? b.series?.index ?? 0 };
      }
    } else if (b.series && n.series_index !== undefined) b.series.index = n.series_index;
    b.manual_corrected = true;
    b.updated_at = new Date().toISOString();
    ctx.st.events.emit('library.updated', { reason: 'book-edited', book_id: b.id });
    sendJson(ctx.res, 200, { book: bookJson(b) });
  });

  r.post('/api/v1/books/:id/cover', async (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    editable(ctx, a, b);
    const type = ctx.req.headers['content-type'] ?? '';
    if (!type.startsWith('multipart/form-data')) throw new HttpError(400, 'cover must be sent as form data');
    let size = 0;
    let head = '';
    for await (const chunk of ctx.req as AsyncIterable<Buffer>) {
      size += chunk.length;
      if (size > 10 * 1024 * 1024) throw new HttpError(413, 'cover image too large');
      if (head.length < 4096) head += chunk.toString('latin1');
    }
    if (!/name="file"/.test(head) || !/Content-Type:\s*image\//i.test(head)) throw new HttpError(400, 'an image file is required');
    b.cover_source = 'upload';
    b.updated_at = new Date().toISOString();
    sendNoContent(ctx.res);
  });

  r.get('/api/v1/me/books/continue', (ctx) => {
    const a = requireAudiobook(ctx);
    const m = progressMap(ctx.st, a);
    const out = visibleBooks(ctx.st, a)
      .filter((b) => m.has(b.id) && !m.get(b.id)!.hide_from_continue)
      .sort((x, y) => (m.get(y.id)!.updated_at < m.get(x.id)!.updated_at ? -1 : 1))
      .map((b) => {
        const p = m.get(b.id)!;
        const c = chapterAt(b, p.current_track_id, p.position_ms);
        const before = c ? b.chapters.filter((x) => x.chapter_index < c.chapter_index).reduce((s, x) => s + x.duration_ms, 0) : 0;
        const inChapter = c ? Math.max(0, p.position_ms - c.start_ms) : 0;
        return {
          book: bookJson(b),
          progress: progressJson(a, b.id, p),
          current_chapter_index: c ? c.chapter_index : -1,
          current_chapter_title: c?.chapter_title ?? '',
          chapter_position_ms: inChapter,
          chapter_duration_ms: c?.duration_ms ?? 0,
          book_position_ms: before + inChapter,
        };
      });
    sendJson(ctx.res, 200, out);
  });

  r.get('/api/v1/me/books/:id/progress', (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    sendJson(ctx.res, 200, progressJson(a, b.id, progressMap(ctx.st, a).get(b.id)));
  });

  r.put('/api/v1/me/books/:id/progress', async (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const body = await readJson(ctx.req);
    const trackId = typeof body.current_track_id === 'string' ? body.current_track_id : '';
    if (!b.chapters.some((c) => c.track_id === trackId)) throw new HttpError(400, 'track is not part of this book');
    const finished = body.is_finished === true;
    const prev = progressMap(ctx.st, a).get(b.id);
    const rec: BookProgressRec = {
      current_track_id: trackId,
      position_ms: num(body.position_ms, 'position_ms'),
      duration_ms: body.duration_ms === undefined ? prev?.duration_ms ?? 0 : num(body.duration_ms, 'duration_ms'),
      is_finished: finished,
      finished_at: finished ? prev?.finished_at || new Date().toISOString() : '',
      hide_from_continue: body.hide_from_continue === true,
      updated_at: new Date().toISOString(),
    };
    progressMap(ctx.st, a).set(b.id, rec);
    sendJson(ctx.res, 200, progressJson(a, b.id, rec));
  });

  r.get('/api/v1/me/books/:id/playback-rules', (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const rules = ctx.st.bookRules.get(`${a.id}:${b.id}`);
    sendJson(ctx.res, 200, rules ?? { intro_skip_ms: 0, outro_skip_ms: 0, keep_first_intro: false, segments: [], updated_at: '' });
  });

  r.put('/api/v1/me/books/:id/playback-rules', async (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const body = await readJson(ctx.req);
    const rules = {
      intro_skip_ms: num(body.intro_skip_ms ?? 0, 'intro_skip_ms'),
      outro_skip_ms: num(body.outro_skip_ms ?? 0, 'outro_skip_ms'),
      keep_first_intro: body.keep_first_intro === true,
      segments: [],
      updated_at: new Date().toISOString(),
    };
    ctx.st.bookRules.set(`${a.id}:${b.id}`, rules);
    sendJson(ctx.res, 200, rules);
  });

  r.get('/api/v1/me/books/:id/bookmarks', (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    sendJson(ctx.res, 200, ctx.st.bookmarks.filter((m) => m.user_id === a.id && m.book_id === b.id));
  });

  r.post('/api/v1/me/books/:id/bookmarks', async (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const body = await readJson(ctx.req);
    const trackId = typeof body.track_id === 'string' ? body.track_id : '';
    if (!b.chapters.some((c) => c.track_id === trackId)) throw new HttpError(400, 'track is not part of this book');
    const position = num(body.position_ms, 'position_ms');
    const c = chapterAt(b, trackId, position);
    const before = c ? b.chapters.filter((x) => x.chapter_index < c.chapter_index).reduce((s, x) => s + x.duration_ms, 0) : 0;
    const mark = {
      id: `bm-${ctx.st.nextBookmarkId++}`,
      user_id: a.id,
      book_id: b.id,
      track_id: trackId,
      position_ms: position,
      note: typeof body.note === 'string' ? body.note.slice(0, 500) : '',
      created_at: new Date().toISOString(),
      chapter_index: c?.chapter_index ?? -1,
      chapter_title: c?.chapter_title ?? '',
      chapter_position_ms: c ? position - c.start_ms : position,
      book_position_ms: before + (c ? position - c.start_ms : position),
    };
    ctx.st.bookmarks.push(mark);
    sendJson(ctx.res, 201, mark);
  });

  r.delete('/api/v1/me/books/:id/bookmarks/:bookmark', (ctx) => {
    const a = requireAudiobook(ctx);
    const b = book(ctx, a);
    const i = ctx.st.bookmarks.findIndex((m) => m.id === ctx.params.bookmark && m.user_id === a.id && m.book_id === b.id);
    if (i < 0) throw new HttpError(404, 'bookmark not found');
    ctx.st.bookmarks.splice(i, 1);
    sendNoContent(ctx.res);
  });

  r.post('/api/v1/audiobook/listening/events', async (ctx) => {
    const a = requireAudiobook(ctx);
    const body = await readJson(ctx.req);
    if (!Array.isArray(body.events)) throw new HttpError(400, 'invalid request body');
    const store = ctx.st.bookEvents.get(a.id) ?? [];
    ctx.st.bookEvents.set(a.id, store);
    const known = new Set(store.map((e) => e.event_id));
    let accepted = 0;
    let duplicates = 0;
    for (const e of body.events as Record<string, unknown>[]) {
      if (!e || typeof e.event_id !== 'string' || typeof e.book_id !== 'string') continue;
      if (known.has(e.event_id)) {
        duplicates++;
        continue;
      }
      known.add(e.event_id);
      store.push({ event_id: e.event_id, book_id: e.book_id, track_id: String(e.track_id ?? ''), chapter_index: Number.isInteger(e.chapter_index) ? (e.chapter_index as number) : -1, listened_ms: Math.max(0, Math.round(Number(e.listened_ms) || 0)), played_at: typeof e.played_at === 'string' ? e.played_at : new Date().toISOString() });
      accepted++;
    }
    sendJson(ctx.res, 200, { accepted, duplicates });
  });

  r.get('/api/v1/audiobook/report', (ctx) => {
    const a = requireAudiobook(ctx);
    const raw = ctx.query.get('year');
    const year = raw === null || raw === '' ? new Date().getUTCFullYear() : Number(raw);
    if (!Number.isInteger(year) || year < 1970 || year > 9999) throw new HttpError(400, 'invalid year');
    const events = (ctx.st.bookEvents.get(a.id) ?? []).filter((e) => e.played_at.startsWith(String(year)));
    const days = new Map<string, number>();
    const perBook = new Map<string, { listened_ms: number; plays: number }>();
    const perChapter = new Map<string, { book_id: string; chapter_index: number; listened_ms: number }>();
    for (const e of events) {
      days.set(e.played_at.slice(0, 10), (days.get(e.played_at.slice(0, 10)) ?? 0) + e.listened_ms);
      const pb = perBook.get(e.book_id) ?? { listened_ms: 0, plays: 0 };
      pb.listened_ms += e.listened_ms;
      pb.plays++;
      perBook.set(e.book_id, pb);
      const key = `${e.book_id}#${e.chapter_index}`;
      const pc = perChapter.get(key) ?? { book_id: e.book_id, chapter_index: e.chapter_index, listened_ms: 0 };
      pc.listened_ms += e.listened_ms;
      perChapter.set(key, pc);
    }
    const title = (id: string) => ctx.st.books.find((b) => b.id === id)?.title ?? '';
    const finished = [...progressMap(ctx.st, a).values()].filter((p) => p.is_finished && p.finished_at.startsWith(String(year))).length;
    sendJson(ctx.res, 200, {
      year,
      total_listened_ms: events.reduce((s, e) => s + e.listened_ms, 0),
      total_plays: events.length,
      listening_days: days.size,
      unique_books: perBook.size,
      unique_chapters: perChapter.size,
      finished_books: finished,
      heatmap: [...days].sort(([x], [y]) => (x < y ? -1 : 1)).map(([date, listened_ms]) => ({ date, listened_ms })),
      top_books: [...perBook].sort((x, y) => y[1].listened_ms - x[1].listened_ms).slice(0, 10).map(([book_id, v]) => ({ book_id, title: title(book_id), ...v })),
      top_chapters: [...perChapter.values()].sort((x, y) => y.listened_ms - x.listened_ms).slice(0, 10).map((c) => ({ ...c, title: ctx.st.books.find((b) => b.id === c.book_id)?.chapters.find((x) => x.chapter_index === c.chapter_index)?.chapter_title ?? '' })),
    });
  });
}
