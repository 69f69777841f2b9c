// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { trackAlbum, trackArtist, trackFormat, trackGenre, trackTitle } from './labels';

describe('track labels', () => {
  it.each([
    [{ artist: ' A ', album_artist: 'B' }, 'A'],
    [{ artist: '   ', album_artist: ' B ' }, 'B'],
    [{}, '未知艺术家'],
    [{ album_artist: '  ' }, '未知艺术家'],
  ])('artist of %j is %s', (track, expected) => {
    expect(trackArtist(track)).toBe(expected);
  });

  it.each([
    [{ album: ' X ' }, 'X'],
    [{ album: ' ' }, '未分类专辑'],
    [{}, '未分类专辑'],
  ])('album of %j is %s', (track, expected) => {
    expect(trackAlbum(track)).toBe(expected);
  });

  it.each([
    [{ genres: [' Rock ', '', 'Pop'], genre: 'X' }, 'Rock · Pop'],
    [{ genres: ['  '], genre: ' Jazz ' }, 'Jazz'],
    [{ genre: '' }, '—'],
    [{}, '—'],
  ])('genre of %j is %s', (track, expected) => {
    expect(trackGenre(track)).toBe(expected);
  });

  it.each([
    [{ extension: 'flac' }, 'FLAC'],
    [{ extension: '.mp3' }, 'MP3'],
    [{ extension: '' }, '音频'],
    [{}, '音频'],
  ])('format of %j is %s', (track, expected) => {
    expect(trackFormat(track)).toBe(expected);
  });

  it.each([
    [{ title: 'Song' }, 'Song'],
    [{ title: '  ' }, '未命名曲目'],
  ])('title of %j is %s', (track, expected) => {
    expect(trackTitle(track)).toBe(expected);
  });
});
