// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiCore } from './core/apiCore';
import { lyricsOps, readLyricsText } from './lyrics';
import { playbackOps, progressQueue, readPlaybackProgress } from './playback';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
const core = () => createApiCore(BASE, { getToken: () => 'sess' });

afterEach(() => vi.unstubAllGlobals());

describe('streamUrl', () => {
  it.each([
    [undefined, ''],
    [{ transcode: 'mp3', bitrate: '320k' }, '&transcode=mp3&bitrate=320k'],
    [{ proxy: true, start_ms: 95400.4, transcode: 'aac', bitrate: '192k' }, '&transcode=aac&bitrate=192k&start_ms=95400&proxy=1'],
    [{ start_ms: 0, proxy: false }, ''],
  ])('%j', async (options, expected) => {
    installFakeFetch((call) => (call.url.includes('media-access') ? json({ token: 'media', expires_at: '2999-01-01T00:00:00Z' }) : json({})));
    const url = await playbackOps(core()).streamUrl('a b', options);
    const parsed = new URL(url);
    expect(parsed.pathname).toBe('/app/tunebarn/api/v1/tracks/a%20b/stream');
    const params = new URLSearchParams(parsed.search);
    params.delete('access_token');
    const rest = params.toString();
    expect(rest ? `&${rest}` : '').toBe(expected);
    expect(parsed.searchParams.get('access_token')).toBe('media');
  });
});

describe('playback progress', () => {
  it.each([
    [{ track_id: ' ', position_ms: 5 }, null],
    [{}, null],
    [
      { track_id: 't', position_ms: '-20', queue_track_ids: [' a ', 'a', '', 3, 'b'], updated_at: 'x' },
      { track_id: 't', position_ms: 0, queue_track_ids: ['a', 'b'], current_index: -1, updated_at: 'x' },
    ],
    [
      { track_id: 't', position_ms: 1500, current_index: '2' },
      { track_id: 't', position_ms: 1500, queue_track_ids: [], current_index: 2, updated_at: '' },
    ],
  ])('reads %j', (raw, expected) => {
    expect(readPlaybackProgress(raw)).toEqual(expected);
  });

  it.each<[string[], number | undefined, { ids: string[]; index: number }]>([
    [['a', 't'], 1, { ids: ['a', 't'], index: 1 }],
    [['a', 't'], 0, { ids: ['a', 't'], index: 1 }],
    [['a', 't'], undefined, { ids: ['a', 't'], index: 1 }],
    [['a', 't'], 9, { ids: ['a', 't'], index: 1 }],
    [['a'], 0, { ids: ['t', 'a'], index: 0 }],
  ])('queue %j index %s', (ids, index, expected) => {
    expect(progressQueue('t', ids, index)).toEqual(expected);
  });

  it('sends the position rounded with the queue and the keepalive flag', async () => {
    const { calls } = installFakeFetch(() => json({ track_id: 't', position_ms: 12346 }));
    await playbackOps(core()).updatePlaybackProgress('t', 12345.6, ['a'], 0, true);
    const put = calls.find((c) => c.method === 'PUT')!;
    expect(put.url).toBe(`${BASE}/api/v1/me/playback-progress`);
    expect(JSON.parse(String(put.body))).toEqual({ track_id: 't', position_ms: 12346, queue_track_ids: ['t', 'a'], current_index: 0 });
    expect(put.init.keepalive).toBe(true);
  });

  it('leaves the queue out when none is given', async () => {
    const { calls } = installFakeFetch(() => json({}));
    await playbackOps(core()).updatePlaybackProgress('t', -5);
    expect(JSON.parse(String(calls.find((c) => c.method === 'PUT')!.body))).toEqual({ track_id: 't', position_ms: 0 });
  });
});

describe('lyrics', () => {
  it.each([
    [{ trackId: 'x', content: '[00:01.00]a' }, { track_id: 'x', encoding: 'UTF-8', content: '[00:01.00]a' }],
    [{ encoding: 'GB18030', content: 5 }, { track_id: 'req', encoding: 'GB18030', content: '' }],
    [null, { track_id: 'req', encoding: 'UTF-8', content: '' }],
  ])('reads %j', (raw, expected) => {
    expect(readLyricsText(raw, 'req')).toEqual(expected);
  });

  it('asks the track lyrics path', async () => {
    const { calls } = installFakeFetch(() => json({ content: 'hi' }));
    expect((await lyricsOps(core()).lyrics('a/b')).content).toBe('hi');
    expect(calls.at(-1)!.url).toBe(`${BASE}/api/v1/tracks/a%2Fb/lyrics`);
  });
});
