import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { ApiClient, Track } from '../../../api';
import { BoundedMap } from './boundedMap';
import { catalogueQuery, groupTracks, loadCatalogue } from './catalogue';

const track = (id: string, extra: Partial<Track> = {}): Track => ({ id, title: id, file_name: `${id}.mp3`, extension: 'mp3', size_bytes: 1, modified: '', ...extra });

function fakeApi(ids: string[], unknown: Set<string> = new Set()) {
  const chunks: number[] = [];
  let inFlight = 0;
  let most = 0;
  const api = {
    listTrackIds: async () => ({ ids, total: ids.length }),
    listTracksByIds: async (chunk: readonly string[]) => {
      chunks.push(chunk.length);
      inFlight++;
      most = Math.max(most, inFlight);
      await new Promise((r) => setTimeout(r, 1));
      inFlight--;
      // the server answers in its own order
      return { tracks: [...chunk].reverse().filter((id) => !unknown.has(id)).map((id) => track(id)), total: chunk.length, pagination: 'paged' as const };
    },
  };
  return { api: api as unknown as ApiClient, chunks, most: () => most };
}

describe('album and artist catalogue', () => {
  it('fetches 450 IDs as chunks of 200, 200 and 50, at most 4 at once, in ID-list order', async () => {
    const ids = Array.from({ length: 450 }, (_, i) => `t${i}`);
    const server = fakeApi(ids, new Set(['t7', 't300']));
    const tracks = await loadCatalogue(server.api, {});
    expect(server.chunks.sort((a, b) => b - a)).toEqual([200, 200, 50]);
    expect(server.most()).toBeLessThanOrEqual(4);
    expect(tracks.map((t) => t.id)).toEqual(ids.filter((id) => id !== 't7' && id !== 't300'));
  });

  it('keeps at most four catalogues, the least recently stored leaving first', async () => {
    const client = new QueryClient();
    const server = fakeApi(['a']);
    const scopes = ['1', '2', '3', '4', '5'].map((library_id) => ({ library_id }));
    for (const scope of scopes) await client.fetchQuery(catalogueQuery(server.api, client, scope));
    const kept = client.getQueryCache().findAll({ queryKey: ['tracks', 'catalogue'] }).map((q) => (q.queryKey[2] as { library_id: string }).library_id);
    expect(kept.sort()).toEqual(['2', '3', '4', '5']);
    // A cached scope answers without a request.
    const before = server.chunks.length;
    await client.fetchQuery(catalogueQuery(server.api, client, scopes[4]));
    expect(server.chunks.length).toBe(before);
  });

  it('groups by label with Chinese collation, tracks in catalogue order', () => {
    const tracks = [
      track('1', { album: '测试' }),
      track('2', { album: ' 阿 ' }),
      track('3'),
      track('4', { album: '阿' }),
      track('5', { artist: 'B', album: '测试' }),
    ];
    const albums = groupTracks(tracks, 'albums');
    expect(albums.map((g) => [g.name, g.tracks.map((t) => t.id)])).toEqual([
      ['阿', ['2', '4']],
      ['测试', ['1', '5']],
      ['未分类专辑', ['3']],
    ]);
    expect(groupTracks(tracks, 'artists').map((g) => g.name).sort()).toEqual(['B', '未知艺术家']);
  });
});

describe('bounded track caches', () => {
  it.each([
    ['oldest insert leaves first, even when set again', false, [undefined, 'b', 'c', 'd']],
    ['re-inserting moves to the newest place', true, ['a2', undefined, 'c', 'd']],
  ])('%s', (_name, refresh, expected) => {
    const map = new BoundedMap<string, string>(3, refresh);
    for (const k of ['a', 'b', 'c']) map.set(k, k);
    map.set('a', 'a2');
    map.set('d', 'd');
    expect(['a', 'b', 'c', 'd'].map((k) => map.get(k))).toEqual(expected);
  });
});
