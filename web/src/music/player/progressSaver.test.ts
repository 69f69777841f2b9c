import { describe, expect, it } from 'vitest';
import { ProgressSaver, type ProgressRecord } from './progressSaver';
import { TrackCache } from './trackCache';
import { makeTrack } from './testing/fakeApi';
import { localListeningSink, readOutbox } from './listeningOutbox';

const record = (ms: number): ProgressRecord => ({ trackId: 't', positionMs: ms, queueIds: ['t'], index: 0 });

describe('ProgressSaver', () => {
  it('sends one further request with the latest position after the one in flight', async () => {
    const sent: number[] = [];
    let release: () => void = () => {};
    const saver = new ProgressSaver((r) => {
      sent.push(r.positionMs);
      return new Promise<void>((resolve) => (release = resolve));
    });
    saver.save(record(1000));
    saver.save(record(2000));
    saver.save(record(3000));
    expect(sent).toEqual([1000]);
    release();
    await new Promise((r) => setTimeout(r, 0));
    expect(sent).toEqual([1000, 3000]);
    release();
    await new Promise((r) => setTimeout(r, 0));
    expect(sent).toEqual([1000, 3000]);
  });

  it('keeps going after a failed request', async () => {
    const sent: number[] = [];
    const saver = new ProgressSaver(async (r) => {
      sent.push(r.positionMs);
      throw new Error('down');
    });
    saver.save(record(1));
    await new Promise((r) => setTimeout(r, 0));
    saver.save(record(2));
    await new Promise((r) => setTimeout(r, 0));
    expect(sent).toEqual([1, 2]);
  });
});

describe('TrackCache', () => {
  it('evicts the least recently stored entries beyond its limit', () => {
    const cache = new TrackCache(3);
    ['a', 'b', 'c'].forEach((id) => cache.store(makeTrack(id)));
    cache.store(makeTrack('a'));
    cache.store(makeTrack('d'));
    expect(['a', 'b', 'c', 'd'].map((id) => cache.has(id))).toEqual([true, false, true, true]);
    expect(cache.size).toBe(3);
  });
});

describe('local listening outbox', () => {
  it('keeps every event per user and drops malformed stored entries on reading', () => {
    localStorage.clear();
    localStorage.setItem('tunebarn.listening.outbox:u%201', JSON.stringify([{ event_id: 'x', track_id: 't', listened_ms: 0, completed: false, played_at: 'p' }]));
    const sink = localListeningSink('u 1');
    const e = { event_id: 'e1', track_id: 't', listened_ms: 1500.7, completed: true, played_at: '2026-01-01T00:00:00.000Z' };
    sink.record(e);
    sink.record({ ...e, event_id: 'e2' });
    expect(readOutbox('u 1').map((x) => [x.event_id, x.listened_ms])).toEqual([['e1', 1500], ['e2', 1500]]);
    expect(readOutbox('other')).toEqual([]);
  });
});
