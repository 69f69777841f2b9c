// @vitest-environment node
// The pictures in public/: formats and pixel sizes the shell, manifest and
// About page rely on (content comes from scripts/make-brand-assets.mjs).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const file = (rel: string) => readFileSync(resolve(__dirname, '../../public', rel));
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function pngSize(b: Buffer) {
  expect(b.subarray(0, 8).equals(PNG_SIGNATURE)).toBe(true);
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

function jpegSize(b: Buffer) {
  expect(b.readUInt16BE(0)).toBe(0xffd8);
  let at = 2;
  while (at < b.length) {
    const marker = b.readUInt16BE(at);
    const length = b.readUInt16BE(at + 2);
    // Start-of-frame markers carry the picture size.
    if (marker >= 0xffc0 && marker <= 0xffcf && ![0xffc4, 0xffc8, 0xffcc].includes(marker)) {
      return { width: b.readUInt16BE(at + 7), height: b.readUInt16BE(at + 5) };
    }
    at += 2 + length;
  }
  throw new Error('no frame header');
}

describe('brand pictures', () => {
  it.each([
    { rel: 'favicon-192.png', kind: 'png', width: 192, height: 192 },
    { rel: 'logo.png', kind: 'png', width: 512, height: 512 },
    { rel: 'brand/tunebarn-logo-512.png', kind: 'png', width: 512, height: 512 },
    { rel: 'support/tunebarn-appreciation-code.jpg', kind: 'jpeg', width: 1280, height: 1280 },
    { rel: 'support/1b21b39164d4ad6ee94e35db23cf51f7.jpg', kind: 'jpeg', width: 1280, height: 1280 },
    { rel: 'support/tunebarn-qq-group.jpg', kind: 'png', width: 1284, height: 2283 },
  ])('$rel is a $kind of $width×$height', ({ rel, kind, width, height }) => {
    const b = file(rel);
    expect(kind === 'png' ? pngSize(b) : jpegSize(b)).toEqual({ width, height });
  });

  it.each([
    ['logo.png', 'brand/tunebarn-logo-512.png'],
    ['support/tunebarn-appreciation-code.jpg', 'support/1b21b39164d4ad6ee94e35db23cf51f7.jpg'],
  ])('%s and %s hold the same bytes', (a, b) => {
    expect(file(a).equals(file(b))).toBe(true);
  });

  it('favicon.ico holds seven PNG images from 16 to 256 pixels', () => {
    const ico = file('favicon.ico');
    expect([ico.readUInt16LE(0), ico.readUInt16LE(2)]).toEqual([0, 1]);
    const count = ico.readUInt16LE(4);
    const sizes = Array.from({ length: count }, (_, i) => {
      const entry = 6 + 16 * i;
      const png = ico.subarray(ico.readUInt32LE(entry + 12), ico.readUInt32LE(entry + 12) + ico.readUInt32LE(entry + 8));
      const { width, height } = pngSize(png);
      expect(height).toBe(width);
      expect(ico[entry] || 256).toBe(width);
      return width;
    });
    expect(sizes).toEqual([16, 24, 32, 48, 64, 128, 256]);
  });
});

describe('example scrape sources', () => {
  const doc = JSON.parse(file('support/scrape-sources.example.json').toString('utf8'));

  it('holds three disabled sources on the placeholder host', () => {
    expect(doc.version).toBe(1);
    expect(doc.minimum_confidence).toBe(0.75);
    expect(doc.sources.map((s: { name: string }) => s.name)).toEqual(['netease', 'qqmusic', 'kugou']);
    for (const s of doc.sources) {
      expect(s.enabled).toBe(false);
      for (const [part, query] of [['search', 'query={query}&limit={limit}'], ['lyrics', 'id={id}']]) {
        const url = new URL(s[part].url.replace(/\{(\w+)\}/g, 'X'));
        expect(url.hostname.endsWith('.example')).toBe(true);
        expect(url.pathname).toBe(`/${s.name}/${part}`);
        expect(s[part].url.endsWith(`?${query}`)).toBe(true);
      }
    }
  });

  it.each([
    ['netease', { items_path: 'result.songs', id_field: 'id', title_field: 'name', artist_field: 'ar[0].name', album_field: 'al.name', cover_field: 'al.picUrl', duration_field: 'dt', duration_unit: 'ms' }, { lrc_path: 'lrc.lyric', translated_path: 'tlyric.lyric' }],
    ['qqmusic', { items_path: 'data.song.list', id_field: 'songmid', title_field: 'songname', artist_field: 'singer[0].name', album_field: 'albumname', cover_field: 'cover', duration_field: 'interval', duration_unit: 'seconds' }, { lrc_path: 'lyrics' }],
    ['kugou', { items_path: 'data.lists', id_field: 'FileHash', title_field: 'SongName', artist_field: 'SingerName', album_field: 'AlbumName', cover_field: 'Image', duration_field: 'Duration', duration_unit: 'seconds' }, { lrc_path: 'lyrics' }],
  ])('%s maps its answers', (name, search, lyrics) => {
    const s = doc.sources.find((x: { name: string }) => x.name === name);
    expect(s.search.response_mapping).toEqual(search);
    expect(s.lyrics.response_mapping).toEqual(lyrics);
    expect(s.search.method).toBe('GET');
  });

  it('the first source names its scorer and user agent', () => {
    expect(doc.sources[0].confidence_scorer).toBe('fuzzy_v1');
    expect(doc.sources[0].search.headers).toEqual({ 'User-Agent': 'Tunebarn/0.2.6' });
  });
});
