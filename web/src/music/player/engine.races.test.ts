// Answers that arrive late, presses that come quickly, and what the engine keeps meanwhile.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { MusicEngine } from './engine';
import { localListeningSink, readOutbox } from './listeningOutbox';
import type { PlaybackProgress } from './playerApi';
import { flush, makeTrack } from './testing/fakeApi';
import { ape, engineHarness, listen, tracks } from './testing/engineHarness';
import type { Track } from './track';
import { TrackCache } from './trackCache';

beforeEach(() => localStorage.clear());
let current: MusicEngine | null = null;
afterEach(() => current?.destroy());

/** Makes the next stream URL wait until `deliver` runs. */
function holdNextStream(h: ReturnType<typeof engineHarness>) {
  let deliver: () => void = () => {};
  h.api.streamUrl.mockImplementationOnce(
    (id: string, options?: { start_ms?: number }) =>
      new Promise<string>((resolve) => {
        deliver = () => resolve(`http://127.0.0.1/api/v1/tracks/${id}/stream${options?.start_ms ? `?start_ms=${options.start_ms}` : ''}`);
      }),
  );
  return () => deliver();
}

describe('while the next stream address is on its way', () => {
  it('the end of the previous source does not skip the chosen track', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0], tracks);
    await flush();
    h.audio.metadata(200);
    listen(h.audio, 0, 2);
    const deliver = holdNextStream(h);
    void h.engine.playQueueIndex(2);
    await flush();
    h.audio.end();
    deliver();
    await flush();
    await flush();
    expect(h.engine.getSnapshot()).toMatchObject({ queueIndex: 2, isPlaying: true });
    expect(h.engine.getSnapshot().currentTrack?.id).toBe('c');
    expect(h.api.streamUrl.mock.calls.map(([id]) => id)).toEqual(['a', 'c']);
  });

  it('a seek on a direct track is kept and applied once metadata arrives', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0], tracks);
    await flush();
    h.audio.metadata(200);
    listen(h.audio, 0, 2);
    const deliver = holdNextStream(h);
    h.engine.playTrack(tracks[1], tracks);
    h.engine.seek(42);
    expect(h.engine.getSnapshot().currentTime).toBe(42);
    deliver();
    await flush();
    h.audio.metadata(200);
    expect(h.audio.currentTime).toBe(42);
    expect(h.engine.getSnapshot()).toMatchObject({ currentTime: 42, isPlaying: true });
  });

  it('a seek on a transcoded track asks the stream from there and still plays', async () => {
    const h = engineHarness();
    current = h.engine;
    const deliver = holdNextStream(h);
    h.engine.playTrack(ape);
    h.engine.seek(100);
    deliver();
    await flush();
    await flush();
    expect(h.api.streams.at(-1)).toEqual({ id: 'ape1', options: { transcode: 'mp3', bitrate: '320k', start_ms: 100000 } });
    expect(h.audio.paused).toBe(false);
    expect(h.engine.getSnapshot()).toMatchObject({ currentTime: 100, isPlaying: true, loading: false });
  });
});

describe('quick presses', () => {
  it('two presses on next advance two entries when the next tracks are not cached yet', async () => {
    const far = ['x1', 'x2', 'x3'].map((id) => makeTrack(id));
    const h = engineHarness({ extra: far });
    current = h.engine;
    const answers: Array<() => void> = [];
    const lookup = h.api.listTracksByIds.getMockImplementation()!;
    h.api.listTracksByIds.mockImplementation((ids: string[]) => new Promise((resolve) => answers.push(() => resolve(lookup(ids)))));
    h.engine.playTrack(tracks[0], ['a', 'x1', 'x2', 'x3']);
    await flush();
    h.engine.playNext();
    h.engine.playNext();
    while (answers.length > 0) {
      answers.shift()!();
      await flush();
    }
    await flush();
    expect(h.engine.getSnapshot().currentTrack?.id).toBe('x2');
    expect(h.engine.getSnapshot().queueIndex).toBe(2);
  });
});

describe('the track cache', () => {
  it('evicts the least recently used entry, not the least recently stored', () => {
    const cache = new TrackCache(3);
    ['a', 'b', 'c'].forEach((id) => cache.store(makeTrack(id)));
    cache.get('a');
    cache.store(makeTrack('d'));
    expect(['a', 'b', 'c', 'd'].map((id) => cache.has(id))).toEqual([true, false, true, true]);
  });

  it('keeps the current track in the queue while thousands of library tracks pass through', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[1], tracks);
    await flush();
    const browsed: Track[] = Array.from({ length: 3500 }, (_, i) => makeTrack(`page-${i}`));
    for (let i = 0; i < browsed.length; i += 50) h.engine.cacheTracks(browsed.slice(i, i + 50));
    // A queued track that changes makes the pane rebuild its list.
    h.engine.cacheTracks([makeTrack('a', { title: 'Renamed' })]);
    expect(h.engine.getSnapshot().queue.map((t) => t.id)).toContain('b');
  });

  it('does not ask again for IDs the server did not know when the index moves', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0], ['a', 'gone', 'b', 'c']);
    await flush();
    await flush();
    await h.engine.playQueueIndex(2);
    await flush();
    await h.engine.playQueueIndex(3);
    await flush();
    await flush();
    const asked = h.api.listTracksByIds.mock.calls.filter(([ids]) => ids.includes('gone'));
    expect(asked).toHaveLength(1);
  });
});

describe('resync on return', () => {
  it('waits for the pause save to land instead of seeking back to an older position', async () => {
    const h = engineHarness({ progress: { track_id: 'b', position_ms: 35000, queue_track_ids: ['a', 'b'], current_index: 1, updated_at: '' } });
    current = h.engine;
    await h.engine.restore();
    h.engine.playTrack(tracks[1], ['a', 'b']);
    await flush();
    h.audio.metadata(200);
    listen(h.audio, 0, 40);
    const landed: Array<() => void> = [];
    h.api.updatePlaybackProgress.mockImplementation(
      (...args: unknown[]) =>
        new Promise((resolve) =>
          landed.push(() => {
            const [track_id, position_ms] = args as [string, number];
            h.api.progress = { ...(h.api.progress as PlaybackProgress), track_id, position_ms };
            resolve({});
          }),
        ),
    );
    h.engine.togglePlayback();
    window.dispatchEvent(new Event('focus'));
    await flush();
    while (landed.length > 0) {
      landed.shift()!();
      await flush();
    }
    await flush();
    expect(h.engine.getSnapshot().currentTime).toBe(40);
    expect(h.audio.currentTime).toBe(40);
  });
});

describe('the listening outbox', () => {
  it('keeps at most the newest events offline, dropping the oldest', () => {
    const sink = localListeningSink('u1', 500);
    for (let i = 0; i < 520; i += 1) {
      sink.record({ event_id: `e${i}`, track_id: 't', listened_ms: 2000, completed: false, played_at: '2026-01-01T00:00:00.000Z' });
    }
    const kept = readOutbox('u1');
    expect(kept).toHaveLength(500);
    expect(kept[0].event_id).toBe('e20');
    expect(kept.at(-1)?.event_id).toBe('e519');
  });
});
