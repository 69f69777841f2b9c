import { describe, expect, it } from 'vitest';
import { isLocalHostname, streamOptionsFor } from './streamOptions';
import type { Track } from './track';
import { DEFAULT_TRANSCODING, parseTranscodingSettings, type TranscodingSettings } from './transcoding';

const track = (extension: string, extra: Partial<Track> = {}): Track => ({
  modified: '',
  id: 't1',
  title: 'T',
  file_name: `a.${extension}`,
  extension,
  size_bytes: 0,
  ...extra,
});

describe('isLocalHostname', () => {
  it.each([
    ['', true],
    ['localhost', true],
    [' LocalHost ', true],
    ['127.0.0.1', true],
    ['::1', true],
    ['nas.local', true],
    ['10.1.2.3', true],
    ['192.168.1.9', true],
    ['172.16.0.1', true],
    ['172.20.1.5', true],
    ['172.31.255.1', true],
    ['172.32.0.1', false],
    ['172.15.0.1', false],
    ['192.169.1.1', false],
    ['8.8.8.8', false],
    ['music.example.com', false],
  ])('%s → %s', (host, local) => {
    expect(isLocalHostname(host)).toBe(local);
  });
});

describe('bitrate and preference reading', () => {
  it.each([
    ['30k', '30k'],
    ['31k', '31k'],
    ['192k', '192k'],
    ['512k', '512k'],
    ['29k', '192k'],
    ['513k', '192k'],
    ['520k', '192k'],
    ['192K', '192k'],
    ['192', '192k'],
    ['0192k', '192k'],
    [192, '192k'],
  ])('bitrate %s reads as %s', (stored, expected) => {
    expect(parseTranscodingSettings({ bitrate: stored }).bitrate).toBe(expected);
  });

  it.each([
    [{ transcode: 'flac' }, { transcode: 'mp3' }],
    [{ transcode: 'opus' }, { transcode: 'opus' }],
    [{ enabled: 'true' }, { enabled: false }],
    [{ enabled: true }, { enabled: true }],
    [{ lanStrategy: 'transcode', wanStrategy: 'x' }, { lanStrategy: 'transcode', wanStrategy: 'direct' }],
    [{ strmStrategy: 'proxy' }, { strmStrategy: 'proxy' }],
    [{ strmStrategy: 'PROXY' }, { strmStrategy: 'redirect' }],
  ])('%j', (stored, expected) => {
    expect(parseTranscodingSettings(stored)).toMatchObject(expected);
  });

  it.each([null, 'x', [1], undefined])('%j yields the defaults', (stored) => {
    expect(parseTranscodingSettings(stored)).toEqual(DEFAULT_TRANSCODING);
  });
});

describe('streamOptionsFor', () => {
  const prefs = (p: Partial<TranscodingSettings>): TranscodingSettings => ({ ...DEFAULT_TRANSCODING, ...p });
  it.each<[string, Track, Partial<TranscodingSettings>, boolean, ReturnType<typeof streamOptionsFor>]>([
    ['direct flac on the LAN', track('flac'), {}, true, null],
    ['ape is transcoded to mp3 320k', track('ape'), {}, true, { transcode: 'mp3', bitrate: '320k' }],
    ['extension taken from the file name', track('', { file_name: 'x.DSF' }), {}, true, { transcode: 'mp3', bitrate: '320k' }],
    ['strm with proxy streams with proxy only', track('strm'), { strmStrategy: 'proxy' }, true, { proxy: true }],
    ['strm redirected', track('strm'), {}, true, null],
    ['LAN transcode strategy', track('flac'), { lanStrategy: 'transcode', transcode: 'aac', bitrate: '256k' }, true, { transcode: 'aac', bitrate: '256k' }],
    ['LAN strategy ignored off the LAN', track('flac'), { lanStrategy: 'transcode' }, false, null],
    ['WAN transcode strategy', track('flac'), { wanStrategy: 'transcode' }, false, { transcode: 'mp3', bitrate: '192k' }],
    ['enabled wins over high resolution', track('ape'), { enabled: true, transcode: 'opus', bitrate: '96k' }, true, { transcode: 'opus', bitrate: '96k' }],
    ['transcoded strm keeps proxy', track('strm'), { enabled: true, strmStrategy: 'proxy' }, true, { transcode: 'mp3', bitrate: '192k', proxy: true }],
  ])('%s', (_name, t, p, local, expected) => {
    expect(streamOptionsFor(t, prefs(p), local)).toEqual(expected);
  });
});
