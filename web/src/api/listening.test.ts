// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiCore } from './core/apiCore';
import { listeningOps, readDiscovery, readListeningReport } from './listening';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
const track = (id: string) => ({ id, title: `T${id}` });

afterEach(() => vi.unstubAllGlobals());

describe('listening report', () => {
  it('defaults every number to 0 and the year to the requested one', () => {
    expect(readListeningReport(null, 2025, BASE)).toEqual({
      year: 2025, total_listened_ms: 0, total_plays: 0, listening_days: 0, unique_tracks: 0, unique_albums: 0, heatmap: [], top_tracks: [],
    });
  });

  it('drops heat-map entries without a date and top entries whose track has no id', () => {
    const report = readListeningReport(
      {
        year: '2024',
        totalPlays: '12',
        heatmap: [{ date: '2024-01-01', play_count: 2, listened_ms: '9000' }, { play_count: 4 }, { date: '  ' }],
        top_tracks: [{ track: track('a'), play_count: 3 }, { track: { title: 'no id' } }, { play_count: 1 }],
      },
      2025,
      BASE,
    );
    expect(report.year).toBe(2024);
    expect(report.total_plays).toBe(12);
    expect(report.heatmap).toEqual([{ date: '2024-01-01', play_count: 2, listened_ms: 9000 }]);
    expect(report.top_tracks.map((e) => [e.track.id, e.play_count, e.listened_ms])).toEqual([['a', 3, 0]]);
  });
});

describe('discovery', () => {
  it('defaults every list to empty and names categories by position', () => {
    const d = readDiscovery({ for_you: [track('1'), { title: 'x' }], categories: [{ items: [track('2'), track('3')] }, { id: 'c', name: 'Jazz', track_count: 9, tracks: [] }] }, BASE);
    expect(d.for_you.map((t) => t.id)).toEqual(['1']);
    expect([d.daily, d.recently_added, d.recent_recommendations, d.hot_tracks]).toEqual([[], [], [], []]);
    expect(d.categories.map((c) => [c.id, c.name, c.track_count, c.tracks.length])).toEqual([
      ['category-1', '未分类', 2, 2],
      ['c', 'Jazz', 9, 0],
    ]);
  });

  it('sends events as one body, with keepalive when asked', async () => {
    const { calls } = installFakeFetch(() => json({ accepted: 1, duplicates: 0 }));
    const ev = { event_id: 'e', track_id: 't', listened_ms: 1000, completed: true, played_at: '2025-01-01T00:00:00Z' };
    await listeningOps(createApiCore(BASE)).recordListeningEvents([ev], { keepalive: true });
    expect(calls[0].method).toBe('POST');
    expect(JSON.parse(String(calls[0].body))).toEqual({ events: [ev] });
    expect(calls[0].init.keepalive).toBe(true);
  });
});
