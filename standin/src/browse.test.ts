// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 150, accounts: 'admin' });
  token = await kit.login();
});
afterAll(() => kit.close());

const browse = async (q: string) => kit.call('GET', `/api/v1/libraries/lib-music/browse?${q}`, { token });

describe('folder browsing', () => {
  it('starts with the mounts of a library with several', async () => {
    const r = (await browse('path=')).json;
    expect(r.level).toBe('mounts');
    expect(r.mounts.map((m: { name: string }) => m.name)).toEqual(['music', 'music-hires']);
  });

  it('walks from a mount down to an album folder', async () => {
    const top = (await browse('mount=1&path=&limit=100&offset=0')).json;
    expect(top).toMatchObject({ level: 'folders', path: '', mount_id: 1, mount_name: 'music', tracks: [], total: 0 });
    const artist = top.directories[0];
    const albumLevel = (await browse(`mount=1&path=${encodeURIComponent(artist)}`)).json;
    const album = albumLevel.directories[0];
    const leaf = (await browse(`mount=1&path=${encodeURIComponent(`${artist}/${album}`)}&limit=2`)).json;
    expect(leaf.total).toBeGreaterThan(0);
    expect(leaf.tracks.length).toBe(Math.min(2, leaf.total));
    expect(leaf.track_ids).toHaveLength(leaf.total);
    expect(leaf.breadcrumb.map((b: { label: string }) => b.label)).toEqual(['主曲库', 'music', artist, album]);
    const ids = (await kit.call('GET', `/api/v1/libraries/lib-music/browse/ids?mount=1&path=${encodeURIComponent(`${artist}/${album}`)}`, { token })).json.ids;
    expect(ids).toEqual(leaf.track_ids);
  });

  it.each([
    ['mount=99&path=', 404],
    ['mount=1&path=../../etc', 400],
    ['mount=1&path=nowhere', 404],
    ['path=anything', 400],
  ])('refuses %s', async (q, status) => {
    expect((await browse(q)).status).toBe(status);
  });
});
