// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiCore } from './core/apiCore';
import { hiddenOps, readDuplicateScan, readHiddenEntries } from './hidden';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
const track = (id: string) => ({ id, title: `T${id}` });

afterEach(() => vi.unstubAllGlobals());

describe('hidden tracks and duplicates', () => {
  it('reads hidden entries: the id defaults to the embedded track’s, entries without any id go', () => {
    expect(readHiddenEntries({ tracks: [{ track: track('a'), hidden_at: 'x' }, { track_id: 'b' }, { hidden_at: 'y' }] }, BASE)).toEqual([
      expect.objectContaining({ track_id: 'a', hidden_at: 'x', track: expect.objectContaining({ id: 'a' }) }),
      { track_id: 'b', hidden_at: '' },
    ]);
  });

  it('reads a duplicate scan with its defaults', () => {
    const scan = readDuplicateScan({ groups: [{ title: 'R', keep_track: track('k'), duplicate_tracks: [track('d'), {}] }] }, 'min_size', BASE);
    expect(scan).toMatchObject({ strategy: 'min_size', total_groups: 1, total_duplicate_tracks: 0 });
    expect(scan.groups[0].duplicate_tracks.map((t) => t.id)).toEqual(['d']);
  });

  it.each([
    [{ count: 2, track_ids: ['a', 'b'] }, { count: 2, track_ids: ['a', 'b'] }],
    [{ hidden_count: '1', hidden_ids: ['a'] }, { count: 1, track_ids: ['a'] }],
    [{ hidden_ids: ['a', 'b'] }, { count: 2, track_ids: ['a', 'b'] }],
  ])('reads the batch hide answer %o', async (answer, expected) => {
    installFakeFetch(() => json(answer));
    expect(await hiddenOps(createApiCore(BASE)).batchHideDuplicates(['a', 'b'])).toEqual(expected);
  });

  it('encodes the track id of a hide', async () => {
    const { calls } = installFakeFetch(() => json({ hidden_at: 'now' }));
    expect(await hiddenOps(createApiCore(BASE)).hideTrack('a/b c')).toEqual({ track_id: 'a/b c', hidden_at: 'now' });
    expect(calls[0].url).toBe(`${BASE}/api/v1/me/tracks/a%2Fb%20c/hidden`);
    expect(calls[0].method).toBe('PUT');
  });
});
