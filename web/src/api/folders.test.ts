// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
afterEach(() => vi.unstubAllGlobals());

describe('folder browsing', () => {
  it('always sends the path, even empty, and leaves an unknown mount out', async () => {
    const { calls } = installFakeFetch(() => json({ ids: ['a', ' ', 'a', 'b'] }));
    const api = createApiClient(BASE);
    await api.browseLibrary({ libraryId: 'lib 1', path: '', limit: 100, offset: 0 });
    expect(await api.browseLibraryTrackIds({ libraryId: 'lib 1', mount: 2, path: 'A/B' })).toEqual(['a', 'b']);
    const [list, ids] = calls.map((c) => new URL(c.url));
    expect(list.pathname).toBe('/app/tunebarn/api/v1/libraries/lib%201/browse');
    expect([...list.searchParams]).toEqual([['path', ''], ['limit', '100'], ['offset', '0']]);
    expect([...ids.searchParams]).toEqual([['path', 'A/B'], ['mount', '2']]);
  });

  it('reads a listing defensively', async () => {
    installFakeFetch(() =>
      json({
        level: 'odd',
        directories: ['Live', '', 3, 'Studio'],
        directory_artwork_urls: { Live: 'api/v1/tracks/t1/artwork?size=256', Studio: 7 },
        tracks: [{ id: 't1', title: 'One' }, { title: 'no id' }],
        mounts: [{ id: '2', name: 'hires', path: '/vol1/hires' }, { name: 'no id' }],
        mountId: 2,
        breadcrumb: [{ label: 'hires', mount_id: 2, path: '' }, { path: 'x' }],
      }),
    );
    const listing = await createApiClient(BASE).browseLibrary({ libraryId: 'l', path: 'Live' });
    expect(listing).toMatchObject({
      path: 'Live',
      level: 'folders',
      directories: ['Live', 'Studio'],
      track_ids: [],
      total: 1,
      mounts: [{ id: 2, name: 'hires', path: '/vol1/hires' }],
      mount_id: 2,
      breadcrumb: [{ label: 'hires', mount_id: 2, path: '' }],
    });
    expect(listing.tracks.map((t) => t.id)).toEqual(['t1']);
    expect(Object.keys(listing.directory_artwork_urls)).toEqual(['Live']);
    expect(listing.directory_artwork_urls.Live).toMatch(/^http:\/\/nas\.local\/app\/tunebarn\/api\/v1\/tracks\/t1\/artwork\?size=256/);
  });
});
