// Restore, resync on return and the neighbourhood prefetch.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { MusicEngine } from './engine';
import type { PlaybackProgress } from './playerApi';
import { flush, makeTrack } from './testing/fakeApi';
import { engineHarness, tracks } from './testing/engineHarness';

beforeEach(() => localStorage.clear());
let current: MusicEngine | null = null;
afterEach(() => current?.destroy());

const progress = (p: Partial<PlaybackProgress>): PlaybackProgress => ({
  track_id: 'b',
  position_ms: 0,
  queue_track_ids: [],
  current_index: -1,
  updated_at: '',
  ...p,
});

describe('start-up restore', () => {
  it("takes the track's own place in the server queue, not the server's index", async () => {
    const h = engineHarness({ progress: progress({ track_id: 'c', position_ms: 4000, queue_track_ids: ['a', 'b', 'c'], current_index: 0 }) });
    current = h.engine;
    await h.engine.restore();
    expect(h.engine.getSnapshot()).toMatchObject({ queueIds: ['a', 'b', 'c'], queueIndex: 2, currentTime: 4, isPlaying: false });
  });

  it('skips a resume point whose track is gone and keeps the stored queue', async () => {
    localStorage.setItem('tunebarn.queue', JSON.stringify({ trackIds: ['a', 'b'], currentIndex: 1 }));
    localStorage.setItem('tunebarn.playback-resume', JSON.stringify({ trackId: 'gone', position: 3 }));
    const h = engineHarness();
    current = h.engine;
    h.api.playbackProgress.mockRejectedValueOnce(new Error('offline'));
    await h.engine.restore();
    expect(h.engine.getSnapshot()).toMatchObject({ currentTrack: null, queueIds: ['a', 'b'], queueIndex: 1 });
    expect(h.notices).toEqual([]);
  });
});

describe('resync on return', () => {
  it.each<[string, number, number]>([
    ['a difference under 2 s is left alone', 11500, 10],
    ['a difference of 2 s or more moves there', 40000, 40],
  ])('same track: %s', async (_name, serverMs, expected) => {
    const h = engineHarness();
    current = h.engine;
    await h.engine.restore();
    h.engine.playTrack(tracks[1], ['a', 'b']);
    await flush();
    h.audio.metadata(200);
    h.engine.seek(10);
    h.engine.togglePlayback();
    h.api.progress = progress({ track_id: 'b', position_ms: serverMs, queue_track_ids: ['d'] });
    window.dispatchEvent(new Event('focus'));
    await flush();
    expect(h.engine.getSnapshot()).toMatchObject({ currentTime: expected, queueIds: ['b', 'd'], queueIndex: 0, isPlaying: false });
  });

  it('asks nothing while playing', async () => {
    const h = engineHarness();
    current = h.engine;
    await h.engine.restore();
    h.engine.playTrack(tracks[0]);
    await flush();
    const asked = h.api.playbackProgress.mock.calls.length;
    window.dispatchEvent(new Event('focus'));
    await flush();
    expect(h.api.playbackProgress.mock.calls.length).toBe(asked);
  });
});

describe('prefetch', () => {
  it('resolves three entries before and eight after the current one', async () => {
    const many = Array.from({ length: 20 }, (_, i) => makeTrack(`q${i}`));
    const h = engineHarness({ extra: many });
    current = h.engine;
    h.engine.playTrack(many[10], many.map((t) => t.id));
    await flush();
    await flush();
    expect(h.api.listTracksByIds.mock.calls.at(-1)?.[0]).toEqual(['q7', 'q8', 'q9', 'q11', 'q12', 'q13', 'q14', 'q15', 'q16', 'q17', 'q18']);
    expect(h.engine.getSnapshot().queue.map((t) => t.id)).toEqual(many.slice(7, 19).map((t) => t.id));
  });
});

describe('resuming', () => {
  it('reports a refused resume', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0]);
    await flush();
    h.engine.togglePlayback();
    h.audio.refusePlay = true;
    h.engine.togglePlayback();
    await flush();
    expect(h.notices).toEqual(['无法继续播放，请检查服务器连接']);
    expect(h.engine.getSnapshot().isPlaying).toBe(false);
  });
});
