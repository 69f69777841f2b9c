import type { TrackRec } from './library.js';
import { hash32, intBetween, pick, rng } from './random.js';
import { setSpeechMarks } from './speech.js';
import { artistName, collationKey, type Named } from './vocab.js';

export interface BookRec {
  id: string;
  library_id: string;
  rel_path: string;
  title: string;
  author: string;
  narrator: string;
  description: string;
  year: number;
  tags: string;
  genre: string;
  skip_intro_ms: number;
  skip_outro_ms: number;
  cover_source: string;
  manual_corrected: boolean;
  created_at: string;
  updated_at: string;
  series?: { id: string; title: string; index: number };
  chapters: { track_id: string; chapter_index: number; chapter_title: string; chapter_kind: 'main' | 'extra'; start_ms: number; duration_ms: number }[];
}

const TITLES = ['三体', '平凡的世界', '活着', '围城', '人类简史', '明朝那些事儿', 'Sherlock Holmes', 'The Little Prince', '鬼吹灯', '盗墓笔记', '诡秘之主', '雪中悍刀行', '长安十二时辰', 'Pride and Prejudice', '红楼梦', '西游记'];
const NARRATORS = ['冯雪松', '王明军', '艾宝良', '周建龙', 'Stephen Fry', 'Emma Watson', '有声的紫襟', '头陀渊'];
const GENRES = ['科幻', '历史', '悬疑', '文学', '玄幻', 'Classic'];

/** The audiobook shelf: books with chapters, some in series, some sharing one audio file. */
export function generateBooks(count: number, seed: number): { books: BookRec[]; tracks: TrackRec[] } {
  const r = rng(hash32('books', seed));
  const books: BookRec[] = [];
  const tracks: TrackRec[] = [];
  const base = Date.UTC(2024, 2, 1);
  let seriesNo = 0;
  for (let i = 0; books.length < count; i++) {
    const title = TITLES[i % TITLES.length] + (i >= TITLES.length ? ` ${Math.floor(i / TITLES.length) + 1}` : '');
    const author = artistName(r).text;
    const seasons = r() < 0.3 ? 2 + Math.floor(r() * 2) : 1;
    const series = seasons > 1 ? { id: `series-${++seriesNo}`, title } : undefined;
    for (let s = 1; s <= seasons && books.length < count; s++) {
      const n = books.length + 1;
      const id = `book-${String(n).padStart(4, '0')}`;
      const shared = n % 4 === 0;
      const chapterCount = intBetween(r, 3, 12);
      const chapters: BookRec['chapters'] = [];
      let sharedTrack: TrackRec | undefined;
      let offset = 0;
      for (let c = 0; c < chapterCount; c++) {
        const duration = intBetween(r, 20, 40) * 1000;
        const extra = c === chapterCount - 1 && r() < 0.3;
        const chapterTitle = extra ? '番外：后记' : `第${c + 1}章 ${pick(r, ['序幕', '相遇', '迷雾', '转折', '决战', '归来', 'Chapter'])}`;
        let track: TrackRec;
        if (shared && sharedTrack) {
          track = sharedTrack;
          track.durationMs += duration;
        } else {
          track = chapterFile(id, c, title, author, duration, seed, base);
          tracks.push(track);
          if (shared) sharedTrack = track;
          offset = 0;
        }
        chapters.push({ track_id: track.id, chapter_index: c, chapter_title: chapterTitle, chapter_kind: extra ? 'extra' : 'main', start_ms: shared ? offset : 0, duration_ms: duration });
        offset += duration;
      }
      const at = new Date(base + n * 86_400_000).toISOString();
      books.push({
        id, library_id: 'lib-books', rel_path: `${title}/${s > 1 ? `第${s}季` : ''}`.replace(/\/$/, ''), title: seasons > 1 ? `${title} 第${s}季` : title, author, narrator: pick(r, NARRATORS),
        description: r() < 0.8 ? `${title}：一段${pick(r, ['漫长', '奇妙', '惊心动魄', '温暖'])}的旅程。` : '', year: intBetween(r, 1950, 2025), tags: pick(r, ['经典,必听', '悬疑', '', '长篇']), genre: pick(r, GENRES),
        skip_intro_ms: n % 5 === 0 ? 3000 : 0, skip_outro_ms: n % 5 === 0 ? 2000 : 0, cover_source: n % 3 === 0 ? '' : 'embedded', manual_corrected: false, created_at: at, updated_at: at,
        series: series ? { ...series, index: s } : undefined, chapters,
      });
    }
  }
  if (count > 0) {
    const long = longBook(books.length + 1, seed, base);
    books.push(long.book);
    tracks.push(...long.tracks);
  }
  for (const b of books) announceChapters(b, tracks);
  return { books, tracks };
}

function chapterFile(bookId: string, c: number, title: string, author: string, durationMs: number, seed: number, base: number): TrackRec {
  const name: Named = { text: `${title} ${c + 1}`, key: collationKey({ text: title, key: title.toLowerCase() }) };
  return {
    idx: -1, id: `${bookId}-t${String(c + 1).padStart(c >= 999 ? 4 : 3, '0')}`, title: name, artist: { text: author, key: author.toLowerCase() }, album: { text: title, key: title }, albumArtist: { text: author, key: author.toLowerCase() },
    year: undefined, genres: [], trackNumber: c + 1, discNumber: 1, ext: 'm4a', sizeBytes: durationMs * 8, sampleRate: 44_100, modifiedMs: base, createdMs: base,
    durationMs, toneHz: 180 + (hash32(`${bookId}:${c}`, seed) % 300), libraryId: 'lib-books', dir: '/vol1/audiobooks', hasArtwork: false, lyrics: 'none', lyricsEncoding: 'UTF-8',
    metadataSource: 'embedded', metadataError: undefined, artworkUrl: undefined, cueOffsetMs: undefined, deleted: false, lyricsOverride: undefined,
  };
}

/** A serial of 3,000 short chapters, one file each: long lists must stay quick. */
function longBook(n: number, seed: number, base: number): { book: BookRec; tracks: TrackRec[] } {
  const id = `book-${String(n).padStart(4, '0')}`;
  const title = '万古长夜';
  const author = '夜行人';
  const r = rng(hash32('long-book', seed));
  const tracks: TrackRec[] = [];
  const chapters: BookRec['chapters'] = [];
  for (let c = 0; c < 3000; c++) {
    const duration = intBetween(r, 12, 20) * 1000;
    const t = chapterFile(id, c, title, author, duration, seed, base);
    tracks.push(t);
    chapters.push({ track_id: t.id, chapter_index: c, chapter_title: `第${c + 1}章`, chapter_kind: 'main', start_ms: 0, duration_ms: duration });
  }
  const at = new Date(base + n * 86_400_000).toISOString();
  const book: BookRec = {
    id, library_id: 'lib-books', rel_path: title, title, author, narrator: '头陀渊', description: '三千章的连载长篇。', year: 2020, tags: '长篇', genre: '玄幻',
    skip_intro_ms: 0, skip_outro_ms: 0, cover_source: 'embedded', manual_corrected: false, created_at: at, updated_at: at, series: undefined, chapters,
  };
  return { book, tracks };
}

/** Each chapter opens with its title spoken, where it begins in its file. */
function announceChapters(b: BookRec, tracks: TrackRec[]): void {
  const byId = new Map<string, { atMs: number; text: string }[]>();
  for (const c of b.chapters) {
    const list = byId.get(c.track_id) ?? [];
    list.push({ atMs: c.start_ms, text: `${c.chapter_title}。${b.title}` });
    byId.set(c.track_id, list);
  }
  for (const t of tracks) {
    const list = byId.get(t.id);
    if (list) setSpeechMarks(t, list);
  }
}
