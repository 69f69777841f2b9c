// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { Library, type LyricsKind } from './library.js';
import { lyricsContent, lyricsPlain } from './lyrics.js';

const lib = new Library(400, 7);
const sample = (kind: LyricsKind) => {
  const t = lib.tracks.find((x) => x.lyrics === kind);
  if (!t) throw new Error(`no ${kind} track in the sample`);
  return lyricsContent(t, 7)!;
};

describe('seeded lyrics', () => {
  it.each<[LyricsKind, RegExp]>([
    ['lrc', /^\[\d{2}:\d{2}\.\d{2,3}\]\S/m],
    ['lrc', /^\[\d{2}:\d{2}\.\d{2}\]\[\d{2}:\d{2}\.\d{2}\]副歌/m],
    ['lrc', /^\[ar:.+\]$/m],
    ['plain', /^(?!\[)\S+/],
    ['yrc', /^\[\d+,\d+\](\(\d+,\d+,0\)[^(\n]+)+$/m],
    ['enhanced', /^\[\d{2}:\d{2}\.\d{2}\](<\d{2}:\d{2}\.\d{2}>[^<\n]+){2,}$/m],
    ['bracket', /^(\[\d{2}:\d{2}\.\d{2}\][^[\n]+){2,}$/m],
    ['translated', /^\[(\d{2}:\d{2}\.\d{2})\][a-z ]+\n\[\d{2}:\d{2}\.\d{2}\][\u3400-\u9fff]/im],
    ['multi', /^\[offset:-300\]\r\n/],
    ['multi', /\[\d{2}:\d{2}:\d{2}\]/],
  ])('%s lyrics match %s', (kind, pattern) => {
    expect(sample(kind)).toMatch(pattern);
  });

  it('has no lyrics for tracks without them and stays stable per seed', () => {
    const none = lib.tracks.find((x) => x.lyrics === 'none')!;
    expect(lyricsContent(none, 7)).toBeUndefined();
    const t = lib.tracks.find((x) => x.lyrics === 'lrc')!;
    expect(lyricsContent(t, 7)).toBe(lyricsContent(new Library(400, 7).byId.get(t.id)!, 7));
  });

  it('strips every time form for searching', () => {
    expect(lyricsPlain('[ti:x]\n[1000,500](1000,500,0)Hel(1500,500,0)lo\n[00:01.00]<00:01.00>a<00:01:50>b\n[01:02.5]c')).toBe('\nHello\nab\nc');
  });
});
