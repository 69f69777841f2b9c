// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 80, accounts: 'admin' });
  token = await kit.login('listener', 'listener123');
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token, body });

describe('favourites and playlists', () => {
  it('answers the whole snapshot after every change, with a rising revision', async () => {
    const start = (await call('GET', '/api/v1/me/collections')).json;
    const fav = await call('PUT', '/api/v1/me/favorites/trk-000002');
    expect(fav.json.favorite_track_ids).toContain('trk-000002');
    expect(fav.json.revision).toBeGreaterThan(start.revision);
    const created = await call('POST', '/api/v1/me/playlists', { id: 'local-playlist-1', name: '  Road Trip ' });
    expect(created.status).toBe(201);
    const pl = created.json.playlists.find((p: { name: string }) => p.name === 'Road Trip');
    expect(pl.id).not.toBe('local-playlist-1');
    await call('PUT', `/api/v1/me/playlists/${pl.id}/tracks/trk-000003`);
    const bulk = await call('POST', `/api/v1/me/playlists/${pl.id}/tracks/bulk`, { track_ids: ['trk-000003', 'trk-000004', 'nope'] });
    expect(bulk.json.playlists.find((p: { id: string }) => p.id === pl.id).track_ids).toEqual(['trk-000003', 'trk-000004']);
    const m3u = await fetch(`${kit.base}/api/v1/me/playlists/${pl.id}/export?format=m3u`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}` } });
    expect(await m3u.text()).toMatch(/^#EXTM3U\n#PLAYLIST:Road Trip\n#EXTINF:\d+,/);
    await call('DELETE', `/api/v1/me/playlists/${pl.id}`);
    expect((await call('GET', '/api/v1/me/collections')).json.playlists.some((p: { id: string }) => p.id === pl.id)).toBe(false);
  });

  it.each([
    ['PUT', '/api/v1/me/favorites/unknown', undefined, 404],
    ['POST', '/api/v1/me/playlists', { name: '   ' }, 400],
    ['PATCH', '/api/v1/me/playlists/nope', { name: 'x' }, 404],
    ['DELETE', '/api/v1/me/playlists/nope', undefined, 404],
    ['GET', '/api/v1/me/playlists/nope/export?format=m3u', undefined, 404],
  ])('%s %s answers %i', async (method, path, body, status) => {
    expect((await call(method, path, body)).status).toBe(status);
  });

  it('imports legacy collections once, keeping existing ids', async () => {
    const payload = { revision: 0, favorite_track_ids: ['trk-000005', 'trk-000005', 'bogus'], playlists: [{ id: 'legacy-playlist-0', name: '旧歌单', track_ids: ['trk-000006'] }, { name: '  ' }] };
    const first = (await call('POST', '/api/v1/me/collections/import', payload)).json;
    const second = (await call('POST', '/api/v1/me/collections/import', payload)).json;
    expect(second.playlists.filter((p: { id: string }) => p.id === 'legacy-playlist-0')).toHaveLength(1);
    expect(first.favorite_track_ids.filter((id: string) => id === 'trk-000005')).toHaveLength(1);
    expect(first.favorite_track_ids).not.toContain('bogus');
  });

  it('keeps the client playlist id every other time, or as the knob says', async () => {
    let n = 0;
    const create = async (id: string) => {
      const name = `knob ${n++}`;
      const answer = (await call('POST', '/api/v1/me/playlists', { id, name })).json;
      return answer.playlists.find((p: { name: string }) => p.name === name).id;
    };
    const ids = [await create('local-a'), await create('local-b')];
    expect(ids.filter((id, i) => id === ['local-a', 'local-b'][i])).toHaveLength(1);
    await kit.call('POST', '/__standin/playlist-ids', { body: { policy: 'adopt' } });
    expect(await create('local-c')).toBe('local-c');
    expect(await create('local-c')).toMatch(/^pl-\d+$/); // taken: the server names it
    expect(await create('bad id/x')).toMatch(/^pl-\d+$/);
    await kit.call('POST', '/__standin/playlist-ids', { body: { policy: 'assign' } });
    expect(await create('local-d')).toMatch(/^pl-\d+$/);
    expect((await kit.call('POST', '/__standin/playlist-ids', { body: { policy: 'maybe' } })).status).toBe(400);
    await kit.call('POST', '/__standin/playlist-ids', { body: { policy: 'alternate' } });
  });
});

describe('reports and discovery', () => {
  it('fills the seeded listener report for this year', async () => {
    const year = new Date().getUTCFullYear();
    const r = (await call('GET', `/api/v1/listening/report?year=${year}`)).json;
    expect(r.year).toBe(year);
    expect(r.total_plays).toBeGreaterThan(0);
    expect(r.heatmap.reduce((s: number, d: { play_count: number }) => s + d.play_count, 0)).toBe(r.total_plays);
    expect(r.top_tracks[0].play_count).toBeGreaterThanOrEqual(r.top_tracks.at(-1).play_count);
    expect((await call('GET', '/api/v1/listening/report?year=1999')).json.total_plays).toBe(0);
    expect((await call('GET', '/api/v1/listening/report?year=soon')).status).toBe(400);
  });

  it('answers every discovery list', async () => {
    const d = (await call('GET', '/api/v1/discovery')).json;
    expect(d.daily).toHaveLength(30);
    for (const k of ['for_you', 'recently_added', 'hot_tracks', 'categories']) expect(d[k].length).toBeGreaterThan(0);
    expect(d.hot_tracks[0]).toMatchObject({ track: { id: expect.any(String) }, play_count: expect.any(Number) });
  });
});

describe('first-run guide state', () => {
  it('is pending on a fresh server and done once completed', async () => {
    await kit.call('POST', '/__standin/reset', { body: { accounts: 'admin', onboarding: false } });
    const admin = await kit.login();
    expect((await kit.call('GET', '/api/v1/admin/onboarding', { token: admin })).json.completed).toBe(false);
    await kit.call('POST', '/api/v1/admin/onboarding/complete', { token: admin });
    expect((await kit.call('GET', '/api/v1/admin/onboarding', { token: admin })).json.completed).toBe(true);
    const member = await kit.login('listener', 'listener123');
    expect((await kit.call('GET', '/api/v1/admin/onboarding', { token: member })).status).toBe(403);
  });
});
