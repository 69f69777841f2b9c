// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { mediaUrlSigner, registerTokenProvider } from '../core/mediaToken';
import { normalizeTrack, normalizeTracks } from './track';

const BASE = 'http://track.local/app/tunebarn';
registerTokenProvider(BASE, () => 'tok');

const track = (raw: Record<string, unknown>) => normalizeTrack({ id: 't1', ...raw }, BASE);

describe('normalizeTrack', () => {
  it('fills the defaults of an empty answer', () => {
    expect(normalizeTrack({}, BASE)).toEqual({
      id: '',
      title: '未命名曲目',
      file_name: 'unknown',
      extension: '',
      size_bytes: 0,
      modified: '1970-01-01T00:00:00.000Z',
    });
    expect(normalizeTrack(null, BASE).title).toBe('未命名曲目');
  });

  it.each([
    ['size as text', { size_bytes: '1024' }, { size_bytes: 1024 }],
    ['size as empty text', { size_bytes: '' }, { size_bytes: 0 }],
    ['bad snake size hides a valid camel one', { size_bytes: 'abc', sizeBytes: 5 }, { size_bytes: 0 }],
    ['null snake size falls to camel', { size_bytes: null, sizeBytes: '5' }, { size_bytes: 5 }],
    ['camelCase names', { albumArtist: 'AA', fileName: 'a.mp3', sampleRate: '44100', trackNumber: 3, discNumber: '1' }, { album_artist: 'AA', file_name: 'a.mp3', sample_rate: 44100, track_number: 3, disc_number: 1 }],
    ['file name from the title', { title: 'Song' }, { title: 'Song', file_name: 'Song' }],
    ['file name from an empty title', { title: '' }, { title: '', file_name: '' }],
    ['non-text title', { title: 5 }, { title: '未命名曲目', file_name: 'unknown' }],
    ['extension', { extension: '.FLAC' }, { extension: 'flac' }],
    ['extension with two dots', { extension: '..Mp3' }, { extension: '.mp3' }],
    ['artist keeps spaces', { artist: ' A ' }, { artist: ' A ' }],
    ['blank artist is absent', { artist: '   ' }, { artist: undefined }],
    ['lyrics flag exactly true', { hasLyrics: true }, { has_lyrics: true }],
    ['lyrics flag as text', { has_lyrics: 'true' }, { has_lyrics: undefined }],
    ['cue fields', { cue_offset_ms: '1000', cueDurationMs: 5000 }, { cue_offset_ms: 1000, cue_duration_ms: 5000 }],
  ])('%s', (_name, raw, expected) => {
    const result = track(raw);
    for (const [key, value] of Object.entries(expected)) {
      if (value === undefined) expect(key in result).toBe(false);
      else expect(result[key as keyof typeof result]).toEqual(value);
    }
  });

  it.each([
    ['cue length first', { cue_duration_ms: 90500, duration: 10 }, 90.5],
    ['zero cue falls to duration text', { cue_duration_ms: 0, duration: '183.5' }, 183.5],
    ['duration_seconds before duration', { duration_seconds: 12, duration: 99 }, 12],
    ['zero seconds counts', { durationSeconds: 0, duration_ms: 5000 }, 0],
    ['milliseconds only', { duration_ms: 90000 }, 90],
    ['camel milliseconds', { durationMs: '1500' }, 1.5],
    ['unreadable seconds fall to milliseconds', { duration: 'long', duration_ms: 2000 }, 2],
    ['nothing', {}, undefined],
  ])('duration: %s', (_name, raw, seconds) => {
    expect(track(raw).duration_seconds).toBe(seconds);
  });

  it.each([
    ['default artwork path, encoded and signed', { id: 'a/b' }, `${BASE}/api/v1/tracks/a%2Fb/artwork?size=128&access_token=tok`],
    ['artwork switched off', { has_artwork: false, artwork_url: '/x.jpg' }, undefined],
    ['camel switch off', { hasArtwork: false }, undefined],
    ['relative path lands under the prefix', { artwork_url: 'covers/1.jpg' }, `${BASE}/covers/1.jpg?access_token=tok`],
    ['root path from the origin', { artworkUrl: '/img/1.jpg' }, 'http://track.local/img/1.jpg?access_token=tok'],
    ['other origin stays unsigned', { artwork_url: 'https://cdn.example/1.jpg' }, 'https://cdn.example/1.jpg'],
    ['blank url falls back', { artwork_url: '  ' }, `${BASE}/api/v1/tracks/t1/artwork?size=128&access_token=tok`],
    ['unresolvable url falls back', { artwork_url: 'http://[bad' }, `${BASE}/api/v1/tracks/t1/artwork?size=128&access_token=tok`],
    ['no id, no url', { id: '' }, undefined],
  ])('artwork: %s', (_name, raw, url) => {
    expect(track(raw).artwork_url).toBe(url);
  });

  // Artwork URLs that join plainly are built as text: every one must match what URL would write.
  it.each([
    ['api/v1/tracks/t%201/artwork?size=128'],
    ['covers/1.jpg?x=1&y=a:b/c?d'],
    ['covers/../1.jpg'],
    ['./1.jpg'],
    ['covers/..'],
    ['a b.jpg'],
    ["a'b.jpg?c'd"],
    ['封面.jpg'],
    ['c:/x.jpg'],
    ['?size=1'],
    ['//cdn.example/1.jpg'],
    ['/img/1.jpg?size=2'],
    ['/img/%2e%2e/1.jpg'],
    ['covers\\1.jpg'],
    ['covers/1.jpg#top'],
  ])('artwork %j resolves as URL would', (given) => {
    expect(track({ artwork_url: given }).artwork_url).toBe(mediaUrlSigner(BASE)(new URL(given, `${BASE}/`).toString()));
  });

  it.each([
    ['duplicate genres and an empty one', { genres: ['Rock', ' Rock ', ''] }, 'Rock', ['Rock']],
    ['genre text wins for genre', { genre: 'Jazz', genres: ['Rock', 'Pop'] }, 'Jazz', ['Rock', 'Pop']],
    ['list joined', { genres: ['Rock', 'Pop'] }, 'Rock, Pop', ['Rock', 'Pop']],
    ['text only', { genre: ' Jazz ' }, ' Jazz ', [' Jazz ']],
    ['neither', { genre: ' ', genres: [] }, undefined, undefined],
  ])('genre: %s', (_name, raw, genre, genres) => {
    const result = track(raw);
    expect(result.genre).toBe(genre);
    expect(result.genres).toEqual(genres);
  });
});

describe('normalizeTracks', () => {
  it('drops tracks without a text id and keeps the order', () => {
    const tracks = normalizeTracks([{ id: 'b' }, { id: 42 }, null, { id: '' }, { id: 'a' }], BASE);
    expect(tracks.map((t) => t.id)).toEqual(['b', 'a']);
  });

  it.each([null, {}, 'x'])('reads %j as no tracks', (value) => {
    expect(normalizeTracks(value, BASE)).toEqual([]);
  });
});
