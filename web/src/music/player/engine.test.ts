import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MEDIA_FOCUS_EVENT, MusicEngine } from './engine';
import type { PlayMode } from './playModes';
import { flush, makeTrack } from './testing/fakeApi';
import { ape, engineHarness, listen, tracks } from './testing/engineHarness';
import { saveTranscodingSettings, DEFAULT_TRANSCODING } from './transcoding';

const setup = engineHarness;

beforeEach(() => localStorage.clear());
let current: MusicEngine | null = null;
afterEach(() => current?.destroy());

describe('playing and the queue', () => {
  it('plays a track with a context of tracks and stores the queue', async () => {
    const { api, audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[1], tracks);
    await flush();
    const s = engine.getSnapshot();
    expect(s.currentTrack?.id).toBe('b');
    expect(s.queueIds).toEqual(['a', 'b', 'c', 'd']);
    expect(s.queueIndex).toBe(1);
    expect(s.isPlaying).toBe(true);
    expect(api.streams.at(-1)).toEqual({ id: 'b', options: undefined });
    expect(audio.src).toContain('/tracks/b/stream');
    expect(JSON.parse(localStorage.getItem('tunebarn.queue')!)).toEqual({ trackIds: ['a', 'b', 'c', 'd'], currentIndex: 1 });
  });

  it('appends a track played without context', async () => {
    const { engine } = setup();
    current = engine;
    engine.playTrack(tracks[0], ['a', 'b']);
    engine.playTrack(tracks[3]);
    await flush();
    expect(engine.getSnapshot().queueIds).toEqual(['a', 'b', 'd']);
    expect(engine.getSnapshot().queueIndex).toBe(2);
  });

  it.each<[PlayMode, number, string | null]>([
    ['order', 3, null],
    ['list-loop', 3, 'a'],
    ['single-loop', 3, 'd'],
    ['order', 1, 'c'],
  ])('at the end of a track in %s mode from index %i the next is %s', async (mode, index, expected) => {
    const { audio, engine } = setup({ mode });
    current = engine;
    engine.playTrack(tracks[index], tracks);
    await flush();
    audio.end();
    await flush();
    await flush();
    const s = engine.getSnapshot();
    if (expected === null) {
      expect(s.currentTrack?.id).toBe('d');
      expect(s.isPlaying).toBe(false);
    } else {
      expect(s.currentTrack?.id).toBe(expected);
      expect(s.isPlaying).toBe(true);
    }
  });

  it.each<[PlayMode, 'next' | 'previous', string]>([
    ['order', 'next', 'c'],
    ['order', 'previous', 'a'],
    ['list-loop', 'previous', 'a'],
    ['single-loop', 'next', 'b'],
    ['shuffle', 'next', 'c'],
  ])('%s mode: %s from b plays %s', async (mode, step, expected) => {
    const { engine } = setup({ mode, random: () => 0 });
    current = engine;
    engine.playTrack(tracks[1], tracks);
    await flush();
    if (step === 'next') engine.playNext();
    else engine.playPrevious();
    await flush();
    await flush();
    expect(engine.getSnapshot().currentTrack?.id).toBe(expected);
  });

  it('enqueueNext moves an earlier entry after the current one and keeps playing it', async () => {
    const { audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[2], tracks);
    await flush();
    const loads = audio.loads;
    engine.enqueueNext(tracks[0]);
    const s = engine.getSnapshot();
    expect(s.queueIds).toEqual(['b', 'c', 'a', 'd']);
    expect(s.queueIndex).toBe(1);
    expect(s.currentTrack?.id).toBe('c');
    expect(s.isPlaying).toBe(true);
    expect(audio.loads).toBe(loads);
  });

  it('togglePlayback with nothing loaded starts the entry after the stored index', async () => {
    localStorage.setItem('tunebarn.queue', JSON.stringify({ trackIds: ['a', 'b', 'c'], currentIndex: -1 }));
    const { engine } = setup({ progress: null });
    current = engine;
    engine.togglePlayback();
    await flush();
    await flush();
    expect(engine.getSnapshot().currentTrack?.id).toBe('b');
  });

  it('sets the source before screens hear of the new track, then fetches the neighbours', async () => {
    const { api, audio, engine } = setup();
    current = engine;
    const sources: string[] = [];
    engine.subscribe(() => sources.push(audio.src));
    engine.playTrack(tracks[1], ['a', 'b', 'c', 'd']);
    await flush();
    expect(sources[0]).toContain('/tracks/b/stream');
    expect(api.listTracksByIds).toHaveBeenCalled();
    expect(api.listTracksByIds.mock.invocationCallOrder[0]).toBeGreaterThan(api.streamUrl.mock.invocationCallOrder[0]);
  });

  it('shows a slow load at once instead of waiting for the stream address', async () => {
    const { api, engine } = setup();
    current = engine;
    api.streamUrl.mockImplementationOnce(() => new Promise<string>(() => {}));
    let notices = 0;
    engine.subscribe(() => (notices += 1));
    engine.playTrack(tracks[2], tracks);
    expect(notices).toBe(0);
    await new Promise((resolve) => setTimeout(resolve, 60));
    expect(notices).toBeGreaterThan(0);
    expect(engine.getSnapshot()).toMatchObject({ loading: true, queueIndex: 2 });
    expect(engine.getSnapshot().currentTrack?.id).toBe('c');
  });

  it('starts a transcoded track that played to its end from the top when play is pressed', async () => {
    const { api, audio, engine } = setup({ mode: 'order' });
    current = engine;
    engine.playTrack(ape);
    await flush();
    engine.seek(290);
    await flush();
    audio.tick(10);
    audio.end();
    await flush();
    expect(engine.getSnapshot().isPlaying).toBe(false);
    engine.togglePlayback();
    await flush();
    expect(api.streams.at(-1)).toEqual({ id: 'ape1', options: { transcode: 'mp3', bitrate: '320k' } });
  });

  it('rebuilds the resolved queue only when the queue or its tracks change', async () => {
    const { audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[0], ['a', 'b', 'c']);
    await flush();
    const before = engine.getSnapshot().queue;
    audio.tick(1);
    const heard = vi.fn();
    engine.subscribe(heard);
    engine.cacheTracks([tracks[1]]);
    expect(engine.getSnapshot().queue).toBe(before);
    // A page of tracks outside the queue changes nothing the player shows.
    engine.cacheTracks([makeTrack('x'), makeTrack('y')]);
    expect(heard).not.toHaveBeenCalled();
    engine.cacheTracks([makeTrack('b', { title: 'Renamed' })]);
    expect(heard).toHaveBeenCalledTimes(1);
    expect(engine.getSnapshot().queue).not.toBe(before);
    expect(engine.getSnapshot().queue.map((t) => t.title)).toEqual(['Song a', 'Renamed', 'Song c']);
  });

  it('moves the legacy queue key over', () => {
    localStorage.setItem('oakreel.queue', JSON.stringify({ trackIds: ['a', 'a', 7, 'b'], currentIndex: 1 }));
    const { engine } = setup();
    current = engine;
    expect(engine.getSnapshot().queueIds).toEqual(['a', 'b']);
    expect(localStorage.getItem('oakreel.queue')).toBeNull();
  });

  it('reports a refused play', async () => {
    const { audio, engine, notices } = setup();
    current = engine;
    audio.refusePlay = true;
    engine.playTrack(tracks[0]);
    await flush();
    expect(notices).toEqual(['浏览器未能开始播放，请重试或检查音频格式']);
    expect(engine.getSnapshot().loading).toBe(false);
  });
});

describe('seeking and the timeline', () => {
  it('seeks a direct track in the browser without a new request', async () => {
    const { api, audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[0]);
    await flush();
    audio.metadata(200);
    const requests = api.streamUrl.mock.calls.length;
    engine.seek(42);
    expect(audio.currentTime).toBe(42);
    expect(engine.getSnapshot().currentTime).toBe(42);
    expect(api.streamUrl.mock.calls.length).toBe(requests);
  });

  it('seeks a transcoded track on the server with start_ms and keeps the timeline', async () => {
    const { api, audio, engine } = setup();
    current = engine;
    engine.playTrack(ape);
    await flush();
    engine.seek(95.4);
    await flush();
    expect(api.streams.at(-1)).toEqual({ id: 'ape1', options: { transcode: 'mp3', bitrate: '320k', start_ms: 95400 } });
    expect(engine.getSnapshot().currentTime).toBe(95.4);
    expect(engine.getSnapshot().isPlaying).toBe(true);
    audio.metadata(204.6);
    audio.tick(1.5);
    expect(engine.getSnapshot().currentTime).toBeCloseTo(96.9, 6);
    expect(engine.getSnapshot().duration).toBe(300);
  });

  it('clamps a server-side seek to the track duration', async () => {
    const { api, engine } = setup();
    current = engine;
    engine.playTrack(ape);
    await flush();
    engine.seek(999);
    await flush();
    expect(api.streams.at(-1)?.options?.start_ms).toBe(300000);
  });

  it('resumes a transcoded track at the server position without playing', async () => {
    const { api, audio, engine } = setup({
      progress: { track_id: 'ape1', position_ms: 95400, queue_track_ids: ['a'], current_index: 0, updated_at: '' },
    });
    current = engine;
    await engine.restore();
    const s = engine.getSnapshot();
    expect(api.streams.at(-1)).toEqual({ id: 'ape1', options: { transcode: 'mp3', bitrate: '320k', start_ms: 95400 } });
    expect(s.currentTime).toBe(95.4);
    expect(s.isPlaying).toBe(false);
    expect(s.queueIds).toEqual(['ape1', 'a']);
    expect(s.queueIndex).toBe(0);
    expect(audio.currentTime).toBe(0);
  });

  it('resumes a direct track by seeking once metadata arrives', async () => {
    localStorage.setItem('tunebarn.playback-resume', JSON.stringify({ trackId: 'b', position: 61.5 }));
    const { api, audio, engine } = setup();
    current = engine;
    api.playbackProgress.mockRejectedValueOnce(new Error('offline'));
    await engine.restore();
    expect(api.streams.at(-1)).toEqual({ id: 'b', options: undefined });
    audio.metadata(200);
    expect(audio.currentTime).toBe(61.5);
    expect(engine.getSnapshot().currentTime).toBe(61.5);
  });

  it('gives way to a user action during the restore', async () => {
    const { api, engine } = setup({
      progress: { track_id: 'c', position_ms: 1000, queue_track_ids: [], current_index: 0, updated_at: '' },
    });
    current = engine;
    const restoring = engine.restore();
    engine.playTrack(tracks[0]);
    await restoring;
    await flush();
    expect(engine.getSnapshot().currentTrack?.id).toBe('a');
    expect(api.streams.map((s) => s.id)).toEqual(['a']);
  });

  it('loads another track found on return while paused, without playing', async () => {
    const { api, engine } = setup();
    current = engine;
    await engine.restore();
    engine.playTrack(tracks[0], tracks);
    await flush();
    engine.audio.pause();
    api.progress = { track_id: 'c', position_ms: 30000, queue_track_ids: ['c', 'd'], current_index: 0, updated_at: '' };
    await engine.resync();
    const s = engine.getSnapshot();
    expect(s.currentTrack?.id).toBe('c');
    expect(s.isPlaying).toBe(false);
    expect(s.queueIds).toEqual(['c', 'd']);
    expect(s.currentTime).toBe(30);
  });

  it('uses transcoding preferences saved by the user', async () => {
    saveTranscodingSettings({ ...DEFAULT_TRANSCODING, lanStrategy: 'transcode', transcode: 'opus', bitrate: '128k' });
    const { api, engine } = setup();
    current = engine;
    engine.playTrack(tracks[0]);
    await flush();
    expect(api.streams.at(-1)?.options).toEqual({ transcode: 'opus', bitrate: '128k' });
  });
});

describe('listening time', () => {
  async function playing() {
    const ctx = setup();
    current = ctx.engine;
    ctx.engine.playTrack(tracks[0]);
    await flush();
    ctx.audio.metadata(200);
    return ctx;
  }

  it.each([
    [0.8, null],
    [30, 30000],
  ])('a pause after %f s emits %s ms', async (seconds, expected) => {
    const { audio, engine, events } = await playing();
    listen(audio, 0, seconds);
    engine.togglePlayback();
    if (expected === null) expect(events).toEqual([]);
    else {
      expect(events).toHaveLength(1);
      expect(events[0]).toMatchObject({ track_id: 'a', listened_ms: expected, completed: false });
      expect(events[0].event_id).toBeTruthy();
    }
  });

  it('adds nothing for a jump forward', async () => {
    const { audio, engine, events } = await playing();
    listen(audio, 0, 5);
    audio.tick(65);
    listen(audio, 65, 67);
    engine.togglePlayback();
    expect(events[0].listened_ms).toBe(7000);
  });

  it('emits a completed event at the end and a skip on track change', async () => {
    const { audio, engine, events } = await playing();
    listen(audio, 0, 10);
    engine.playTrack(tracks[1]);
    await flush();
    expect(events.at(-1)).toMatchObject({ track_id: 'a', listened_ms: 10000, completed: false });
    audio.metadata(200);
    listen(audio, 0, 4);
    audio.end();
    expect(events.at(-1)).toMatchObject({ track_id: 'b', listened_ms: 4000, completed: true });
  });
});

describe('progress saves and errors', () => {
  it('saves to the server at most every 5 s during playback', async () => {
    const { api, audio, engine, advance } = setup();
    current = engine;
    engine.playTrack(tracks[0], tracks);
    await flush();
    const after = () => api.updatePlaybackProgress.mock.calls.length;
    const start = after();
    advance(1000);
    audio.tick(1);
    expect(after()).toBe(start);
    advance(4000);
    audio.tick(5);
    await flush();
    expect(after()).toBe(start + 1);
    expect(api.updatePlaybackProgress.mock.calls.at(-1)).toEqual(['a', 5000, ['a', 'b', 'c', 'd'], 0]);
  });

  it('sends a keepalive save of the position when the page is hidden; the server already holds the queue', async () => {
    const { api, audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[1], tracks);
    await flush();
    expect(api.updatePlaybackProgress.mock.calls.at(-1)).toEqual(['b', 0, ['a', 'b', 'c', 'd'], 1]);
    audio.tick(12.3);
    window.dispatchEvent(new Event('pagehide'));
    expect(api.updatePlaybackProgress.mock.calls.at(-1)).toEqual(['b', 12300, undefined, undefined, true]);
    expect(JSON.parse(localStorage.getItem('tunebarn.playback-resume')!)).toEqual({ trackId: 'b', position: 12.3 });
  });

  it('keeps the listening stretch when the page goes away', async () => {
    const { audio, engine, events } = setup();
    current = engine;
    engine.playTrack(tracks[0]);
    await flush();
    audio.metadata(200);
    for (let t = 0; t <= 6; t += 0.5) audio.tick(t);
    window.dispatchEvent(new Event('pagehide'));
    expect(events).toHaveLength(1);
    expect(events[0]).toMatchObject({ track_id: 'a', listened_ms: 6000, completed: false });
  });

  it.each([
    [1, []],
    [2, ['音频加载中断，请检查服务器连接后重试']],
    [3, ['浏览器无法解码此音频，请尝试开启转码播放']],
    [4, ['当前浏览器不支持此音频格式，请尝试开启转码播放']],
    [9, ['音频加载失败，请稍后重试']],
  ])('media error %i reports %j', async (code, expected) => {
    const { audio, engine, notices } = setup();
    current = engine;
    engine.playTrack(tracks[0]);
    await flush();
    audio.error = { code };
    audio.fire('error');
    expect(notices).toEqual(expected);
    expect(engine.getSnapshot().isPlaying).toBe(false);
  });

  it('ignores an error from a previous source', async () => {
    const { audio, engine, notices } = setup();
    current = engine;
    engine.playTrack(tracks[0]);
    await flush();
    engine.playTrack(tracks[1]);
    await flush();
    audio.error = { code: 2 };
    audio.currentSrc = 'http://127.0.0.1/api/v1/tracks/a/stream';
    audio.fire('error');
    expect(notices).toEqual([]);
  });

  it('pauses when the audiobook takes focus and announces its own start', async () => {
    const { engine } = setup();
    current = engine;
    const seen: unknown[] = [];
    const listener = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener(MEDIA_FOCUS_EVENT, listener);
    engine.playTrack(tracks[0]);
    await flush();
    expect(seen).toContain('music');
    window.dispatchEvent(new CustomEvent(MEDIA_FOCUS_EVENT, { detail: 'audiobook' }));
    expect(engine.getSnapshot().isPlaying).toBe(false);
    window.removeEventListener(MEDIA_FOCUS_EVENT, listener);
  });

  it('resolves IDs in slices of 200 and keeps the ID order', async () => {
    const many = Array.from({ length: 450 }, (_, i) => makeTrack(`m${i}`));
    const { api, engine } = setup({ extra: many });
    current = engine;
    const ids = [...many.map((t) => t.id), 'missing', 'm0', ''].reverse();
    const got = await engine.resolveTracksByIds(ids);
    expect(api.listTracksByIds.mock.calls.map((c) => c[0].length)).toEqual([200, 200, 51]);
    expect(got.map((t) => t.id)).toEqual(['m0', ...many.map((t) => t.id).slice(1).reverse()]);
  });

  it('setVolume clamps and mutes at 0', () => {
    const { engine, audio } = setup();
    current = engine;
    engine.setVolume(2);
    expect(engine.getSnapshot()).toMatchObject({ volume: 1, muted: false });
    engine.setVolume(0);
    expect(engine.getSnapshot()).toMatchObject({ volume: 0, muted: true });
    expect(audio.muted).toBe(true);
    engine.setVolume(0.3);
    expect(engine.getSnapshot()).toMatchObject({ volume: 0.3, muted: false });
  });
});

describe('queue edits and lifecycle', () => {
  it('takes a context of IDs as the queue, without duplicates or empty entries', async () => {
    const { engine } = setup();
    current = engine;
    engine.playTrack(tracks[2], ['a', '', 'c', 'a', 'd']);
    await flush();
    expect(engine.getSnapshot()).toMatchObject({ queueIds: ['a', 'c', 'd'], queueIndex: 1 });
  });

  it('clearQueue empties the queue and keeps the current track playing', async () => {
    const { audio, engine } = setup();
    current = engine;
    engine.playTrack(tracks[1], tracks);
    await flush();
    engine.clearQueue();
    expect(engine.getSnapshot()).toMatchObject({ queueIds: [], queueIndex: -1, isPlaying: true });
    expect(engine.getSnapshot().currentTrack?.id).toBe('b');
    expect(audio.paused).toBe(false);
    expect(JSON.parse(localStorage.getItem('tunebarn.queue')!)).toEqual({ trackIds: [], currentIndex: -1 });
  });

  it.each<[string, unknown, string]>([
    ['its message', new Error('媒体令牌获取失败'), '媒体令牌获取失败'],
    ['the general message when it has none', new Error(''), '音频加载失败，请稍后重试'],
  ])('a failed stream address reports %s', async (_name, failure, expected) => {
    const { api, engine, notices } = setup();
    current = engine;
    api.streamUrl.mockRejectedValueOnce(failure);
    engine.playTrack(tracks[0]);
    await flush();
    expect(notices).toEqual([expected]);
    expect(engine.getSnapshot()).toMatchObject({ loading: false, isPlaying: false });
  });

  it('teardown closes the listening stretch and empties the element', async () => {
    const { audio, engine, events } = setup();
    engine.playTrack(tracks[0]);
    await flush();
    audio.metadata(200);
    listen(audio, 0, 5);
    engine.destroy();
    expect(events).toHaveLength(1);
    expect(events[0]).toMatchObject({ track_id: 'a', listened_ms: 5000, completed: false });
    expect(audio.paused).toBe(true);
    expect(audio.src).toBe('');
  });
});
