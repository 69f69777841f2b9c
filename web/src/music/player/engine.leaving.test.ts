// Leaving the page: the last position must get out even with a long queue or a slow token.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { MusicEngine } from './engine';
import { flush, makeTrack } from './testing/fakeApi';
import { engineHarness, tracks } from './testing/engineHarness';

beforeEach(() => localStorage.clear());
let current: MusicEngine | null = null;
afterEach(() => current?.destroy());

const KEEPALIVE_LIMIT = 64 * 1024;
/** What a leaving save may weigh when it carries the queue. */
const QUEUE_BODY_BUDGET = 8 * 1024;

type SaveCall = [string, number, string[] | undefined, number | undefined, boolean | undefined];
const saves = (h: ReturnType<typeof engineHarness>) => h.api.updatePlaybackProgress.mock.calls as unknown as SaveCall[];

function bodyOf(call: SaveCall): string {
  const [trackId, positionMs, queueIds, index] = call;
  return JSON.stringify(queueIds ? { track_id: trackId, position_ms: positionMs, queue_track_ids: queueIds, current_index: index } : { track_id: trackId, position_ms: positionMs });
}

describe('saving on leaving the page', () => {
  it('keeps the keepalive save of a search queue of thousands of IDs inside the browser budget', async () => {
    const many = Array.from({ length: 6000 }, (_, i) => makeTrack(`trk-${String(i).padStart(6, '0')}`));
    const h = engineHarness({ extra: many });
    current = h.engine;
    // The first saves of the queue fail: the server does not hold it when the page goes away.
    h.api.updatePlaybackProgress.mockRejectedValue(new Error('offline'));
    h.engine.playTrack(many[10], many);
    await flush();
    h.audio.tick(30);
    window.dispatchEvent(new Event('pagehide'));
    const leaving = saves(h).at(-1)!;
    expect(leaving[4]).toBe(true);
    expect(leaving.slice(0, 2)).toEqual(['trk-000010', 30000]);
    expect(bodyOf(leaving).length).toBeLessThan(KEEPALIVE_LIMIT);
    // The full queue still went to the server in an ordinary request, and stays stored here.
    expect(saves(h).some((c) => c[2]?.length === 6000 && c[4] !== true)).toBe(true);
    expect(JSON.parse(localStorage.getItem('tunebarn.queue')!).trackIds).toHaveLength(6000);
  });

  it.each<[string, number, boolean]>([
    ['a small queue the server has not stored goes along', 4, true],
    ['a queue too long for keepalive stays behind', 2000, false],
  ])('%s', async (_name, length, carried) => {
    const list = Array.from({ length }, (_, i) => makeTrack(`id-${i}`));
    const h = engineHarness({ extra: list });
    current = h.engine;
    h.engine.playTrack(list[0], list.slice(0, 1));
    await flush();
    await flush();
    // Queue edits that the server has not yet confirmed.
    h.api.updatePlaybackProgress.mockImplementation(() => new Promise(() => {}));
    for (const t of list.slice(1)) h.engine.enqueue(t);
    window.dispatchEvent(new Event('pagehide'));
    const leaving = saves(h).at(-1)!;
    expect(leaving[4]).toBe(true);
    expect(leaving[2]?.length ?? 0).toBe(carried ? length : 0);
    expect(bodyOf(leaving).length).toBeLessThanOrEqual(QUEUE_BODY_BUDGET);
  });

  it('saves the queue in an ordinary request when it changes while a track is current', async () => {
    const h = engineHarness();
    current = h.engine;
    h.engine.playTrack(tracks[0], ['a']);
    await flush();
    h.engine.enqueue(tracks[2]);
    await flush();
    expect(h.api.updatePlaybackProgress.mock.calls.at(-1)).toEqual(['a', 0, ['a', 'c'], 0]);
  });
});
