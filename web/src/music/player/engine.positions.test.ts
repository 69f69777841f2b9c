// Positions and listening time while the element's source is not (yet) the track's true timeline.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { MusicEngine } from './engine';
import { flush, makeTrack } from './testing/fakeApi';
import { ape, engineHarness, listen, tracks } from './testing/engineHarness';
import { DEFAULT_TRANSCODING, saveTranscodingSettings } from './transcoding';

beforeEach(() => localStorage.clear());
let current: MusicEngine | null = null;
afterEach(() => current?.destroy());

function hideThePage(): void {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  try {
    document.dispatchEvent(new Event('visibilitychange'));
  } finally {
    delete (document as unknown as Record<string, unknown>).visibilityState;
  }
}

const resume = () => JSON.parse(localStorage.getItem('tunebarn.playback-resume') ?? 'null');

describe('saved positions', () => {
  it.each(['pagehide', 'hidden', 'pause'])('keeps a restored browser-side start on %s before metadata arrives', async (how) => {
    localStorage.setItem('tunebarn.playback-resume', JSON.stringify({ trackId: 'b', position: 61.5 }));
    const h = engineHarness();
    current = h.engine;
    h.api.playbackProgress.mockRejectedValueOnce(new Error('offline'));
    await h.engine.restore();
    if (how === 'pagehide' || how === 'hidden') {
      if (how === 'pagehide') window.dispatchEvent(new Event('pagehide'));
      else hideThePage();
      expect(h.api.updatePlaybackProgress.mock.calls.at(-1)).toEqual(['b', 61500, undefined, undefined, true]);
    } else {
      h.engine.togglePlayback();
      h.engine.togglePlayback();
      await flush();
      expect(h.api.updatePlaybackProgress.mock.calls.at(-1)?.slice(0, 2)).toEqual(['b', 61500]);
    }
    expect(resume()).toEqual({ trackId: 'b', position: 61.5 });
    expect(h.events).toEqual([]);
  });

  it('ignores time updates of the previous source while the next address is on its way', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0], tracks);
    await flush();
    h.audio.metadata(200);
    listen(h.audio, 0, 3);
    let deliver: (url: string) => void = () => {};
    h.api.streamUrl.mockImplementationOnce(() => new Promise<string>((resolve) => (deliver = resolve)));
    h.engine.playTrack(tracks[1], tracks);
    listen(h.audio, 3.25, 5);
    expect(h.engine.getSnapshot()).toMatchObject({ currentTime: 0 });
    expect(resume()).toEqual({ trackId: 'a', position: 3 });
    window.dispatchEvent(new Event('pagehide'));
    expect(h.api.updatePlaybackProgress.mock.calls.at(-1)?.slice(0, 2)).toEqual(['b', 0]);
    deliver('http://127.0.0.1/api/v1/tracks/b/stream');
    await flush();
    expect(h.events.map((e) => e.track_id)).toEqual(['a']);
  });

  it('reads the whole length of a track without a known duration from a stream started part-way', async () => {
    const bare = makeTrack('w1', { extension: 'wv', file_name: 'w1.wv', duration_seconds: undefined });
    const h = engineHarness({ extra: [bare], progress: { track_id: 'w1', position_ms: 95400, queue_track_ids: [], current_index: 0, updated_at: '' } });
    current = h.engine;
    await h.engine.restore();
    h.audio.metadata(204.6);
    expect(h.engine.getSnapshot()).toMatchObject({ currentTime: 95.4, duration: 300 });
  });
});

describe('listening time across server-side seeks', () => {
  it('counts the time heard before and after the seek', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(ape);
    await flush();
    h.audio.metadata(300);
    listen(h.audio, 0, 10);
    h.engine.seek(100);
    await flush();
    h.audio.metadata(200);
    listen(h.audio, 0, 20);
    h.engine.togglePlayback();
    expect(h.events).toHaveLength(1);
    expect(h.events[0]).toMatchObject({ track_id: 'ape1', listened_ms: 30000, completed: false });
  });
});

describe('recovering sources', () => {
  it('asks for the stream again at the position when play follows a media error', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(ape);
    await flush();
    h.audio.metadata(300);
    listen(h.audio, 0, 40);
    h.audio.error = { code: 2 };
    h.audio.paused = true;
    h.audio.fire('error');
    expect(h.notices).toEqual(['音频加载中断，请检查服务器连接后重试']);
    h.engine.togglePlayback();
    await flush();
    expect(h.api.streams.at(-1)).toEqual({ id: 'ape1', options: { transcode: 'mp3', bitrate: '320k', start_ms: 40000 } });
    expect(h.engine.getSnapshot()).toMatchObject({ isPlaying: true, currentTime: 40 });
    expect(h.notices).toHaveLength(1);
  });

  it('seeks on the server while the source began part-way, though transcoding was turned off since', async () => {
    saveTranscodingSettings({ ...DEFAULT_TRANSCODING, lanStrategy: 'transcode' });
    localStorage.setItem('tunebarn.playback-resume', JSON.stringify({ trackId: 'a', position: 50 }));
    const h = engineHarness();
    current = h.engine;
    h.api.playbackProgress.mockRejectedValueOnce(new Error('offline'));
    await h.engine.restore();
    saveTranscodingSettings(DEFAULT_TRANSCODING);
    h.engine.seek(10);
    await flush();
    expect(h.api.streams.at(-1)).toEqual({ id: 'a', options: { start_ms: 10000 } });
    expect(h.engine.getSnapshot().currentTime).toBe(10);
  });
});
