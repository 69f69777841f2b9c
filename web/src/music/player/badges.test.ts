import { describe, expect, it } from 'vitest';
import { outputBadges } from './badges';
import { applySessionMetadataForTest } from './testing/sessionProbe';
import { makeTrack } from './testing/fakeApi';
import { musicSessionMetadata, FALLBACK_ARTWORK } from './mediaSession';
import { DEFAULT_TRANSCODING } from './transcoding';

const texts = (b: ReturnType<typeof outputBadges>) => b.map((x) => `${x.key}=${x.text}${x.title ? `(${x.title})` : ''}`);

describe('outputBadges', () => {
  it.each([
    [
      'ape with transcoding off',
      makeTrack('a', { extension: 'ape', file_name: 'a.ape', sample_rate: 44100 }),
      DEFAULT_TRANSCODING,
      ['output=转码播放(音频输出方式)', 'format=MP3', 'bitrate=320 kbps(目标码率)'],
    ],
    [
      'flac of 30 000 000 bytes and 240 s',
      makeTrack('f', { size_bytes: 30_000_000, duration_seconds: 240, sample_rate: 44100, year: 2020, genre: ' Rock ' }),
      DEFAULT_TRANSCODING,
      ['output=直传(音频输出方式)', 'format=FLAC', 'bitrate=1000 kbps(平均码率)', 'sample-rate=44.1 kHz(采样率)', 'year=2020', 'genre=Rock'],
    ],
    [
      '48 kHz without duration',
      makeTrack('g', { duration_seconds: 0, sample_rate: 48000 }),
      DEFAULT_TRANSCODING,
      ['output=直传(音频输出方式)', 'format=FLAC', 'sample-rate=48 kHz(采样率)'],
    ],
    [
      'transcoding enabled',
      makeTrack('h', { sample_rate: 48000 }),
      { ...DEFAULT_TRANSCODING, enabled: true, transcode: 'opus' as const, bitrate: '96k' },
      ['output=转码播放(音频输出方式)', 'format=OPUS', 'bitrate=96 kbps(目标码率)'],
    ],
    [
      'a flac on a network whose strategy transcodes',
      makeTrack('l', { size_bytes: 30_000_000, duration_seconds: 240, sample_rate: 44100 }),
      { ...DEFAULT_TRANSCODING, lanStrategy: 'transcode' as const, transcode: 'aac' as const, bitrate: '128k' },
      ['output=转码播放(音频输出方式)', 'format=AAC', 'bitrate=128 kbps(目标码率)'],
    ],
    [
      'an ape on a network whose strategy transcodes to opus',
      makeTrack('m', { extension: 'ape', file_name: 'm.ape' }),
      { ...DEFAULT_TRANSCODING, lanStrategy: 'transcode' as const, transcode: 'opus' as const, bitrate: '96k' },
      ['output=转码播放(音频输出方式)', 'format=OPUS', 'bitrate=96 kbps(目标码率)'],
    ],
    [
      'a strm relayed by the NAS, not transcoded',
      makeTrack('s', { extension: 'strm', file_name: 's.strm', size_bytes: 0 }),
      { ...DEFAULT_TRANSCODING, strmStrategy: 'proxy' as const },
      ['output=直传(音频输出方式)', 'format=STRM'],
    ],
  ])('%s', (_name, track, settings, expected) => {
    expect(texts(outputBadges(track, settings, true))).toEqual(expected);
  });

  it('uses the strategy of the network the page is on', () => {
    const flac = makeTrack('w', { size_bytes: 0 });
    const settings = { ...DEFAULT_TRANSCODING, lanStrategy: 'transcode' as const };
    expect(outputBadges(flac, settings, false)[0].text).toBe('直传');
    expect(outputBadges({ ...flac }, { ...settings, wanStrategy: 'transcode' }, false)[0].text).toBe('转码播放');
  });
});

describe('musicSessionMetadata', () => {
  it.each([
    [
      'album and lyric line',
      makeTrack('a', { title: 'Song', artist: 'Singer', album: 'Disc', artwork_url: 'http://h/api/v1/tracks/a/artwork?size=128&access_token=t' }),
      'list-loop' as const,
      'la la',
      { title: 'Song', artist: 'la la · Singer', album: 'Disc · 列表循环', art: 'http://h/api/v1/tracks/a/artwork?access_token=t' },
    ],
    [
      'no album, no line',
      makeTrack('b', { title: 'Song', artist: 'Singer' }),
      'shuffle' as const,
      '',
      { title: 'Song', artist: 'Singer', album: 'Tunebarn · 随机播放', art: FALLBACK_ARTWORK[0].src },
    ],
    [
      'blank album',
      makeTrack('c', { title: 'Song', artist: 'Singer', album: '  ' }),
      'order' as const,
      '',
      { title: 'Song', artist: 'Singer', album: 'Tunebarn · 顺序播放', art: FALLBACK_ARTWORK[0].src },
    ],
  ])('%s', (_name, track, mode, line, expected) => {
    const meta = musicSessionMetadata(track, mode, line)!;
    expect({ title: meta.title, artist: meta.artist, album: meta.album, art: meta.artwork[0].src }).toEqual(expected);
    if (track.artwork_url) expect(meta.artwork.map((a) => `${a.sizes} ${a.type}`)).toEqual(['512x512 image/jpeg', '256x256 image/jpeg', '128x128 image/jpeg']);
    else expect(meta.artwork).toEqual(FALLBACK_ARTWORK);
  });

  it('clears the controls without a track', () => {
    expect(musicSessionMetadata(null, 'order', '')).toBeNull();
    expect(applySessionMetadataForTest(null)).toEqual({ metadata: null, playbackState: 'none' });
  });
});
