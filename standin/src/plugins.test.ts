// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { parseSongs } from './imports.js';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 60, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown, token = admin) => kit.call(method, path, { token, body });

describe('plugin marketplace', () => {
  it('installs, configures, tests and removes a plugin', async () => {
    const made = await call('POST', '/api/v1/admin/providers', { kind: 'xiaoai_bridge', display_name: 'Tunebarn XiaoAI Bridge', base_url: '', enabled: false, settings: {}, credentials: {} });
    expect(made.status).toBe(201);
    expect((await call('POST', '/api/v1/admin/providers', { kind: 'xiaoai_bridge' })).status).toBe(409);
    const id = made.json.id;
    expect((await call('PATCH', `/api/v1/admin/providers/${id}`, { credentials: { access_token: '12ab' }, display_name: 'Renamed' })).status).toBe(400);
    // the refused change left nothing behind
    expect((await call('GET', '/api/v1/admin/providers')).json.providers.find((p: { id: string }) => p.id === id)).toMatchObject({ display_name: 'Tunebarn XiaoAI Bridge', credential_configured: false });
    const ok = await call('PATCH', `/api/v1/admin/providers/${id}`, { base_url: 'http://127.0.0.1:18090/', enabled: true, credentials: { access_token: '123456' } });
    expect(ok.json).toMatchObject({ base_url: 'http://127.0.0.1:18090', enabled: true, credential_configured: true });
    expect(ok.json.credentials).toBeUndefined();
    await call('POST', `/api/v1/admin/providers/${id}/test`);
    expect((await call('GET', '/api/v1/admin/providers')).json.providers.find((p: { id: string }) => p.id === id).health_status).toBe('healthy');
    expect((await call('DELETE', `/api/v1/admin/providers/${id}`)).status).toBe(204);
  });

  it('lists and tests the sources of a source plugin', async () => {
    const solara = (await call('GET', '/api/v1/admin/providers')).json.providers.find((p: { kind: string }) => p.kind === 'solara');
    const s = (await call('GET', `/api/v1/admin/providers/${solara.id}/sources`)).json;
    expect(s.selected).toEqual(['kuwo', 'netease']);
    expect((await call('POST', `/api/v1/admin/providers/${solara.id}/sources/tencent/test`)).json.healthy).toBe(false);
  });

  it.each([
    [{ kind: 'winamp' }, 'invalid kind'],
    [{ kind: 'sqmusic', base_url: 'ftp://x' }, 'invalid base_url'],
  ])('refuses %j', async (body, error) => {
    expect((await call('POST', '/api/v1/admin/providers', body)).json.error).toBe(error);
  });
});

describe('music downloads', () => {
  it('searches, queues, fails, retries and removes jobs', async () => {
    const { providers } = (await call('GET', '/api/v1/download/providers')).json;
    const found = (await call('GET', `/api/v1/download/search?q=${encodeURIComponent('晴天')}&provider=${providers[0].id}`)).json.tracks;
    expect(found[0]).toMatchObject({ title: '晴天', payload: { provider_plugin_id: providers[0].id } });
    const job = (await call('POST', '/api/v1/download/jobs', { plugin_id: providers[0].id, track: found[0], quality: '320k' })).json;
    expect(['queued', 'resolving']).toContain(job.status);
    const failed = (await call('POST', '/api/v1/download/jobs', { plugin_id: providers[0].id, track: { ...found[1], title: 'will fail' }, quality: '' })).json;
    expect(failed).toMatchObject({ status: 'failed', error_message: expect.any(String) });
    expect((await call('POST', `/api/v1/download/jobs/${failed.id}/retry`)).json.status).toBe('queued');
    expect((await call('POST', `/api/v1/download/jobs/${job.id}/cancel`)).json.status).toBe('cancelled');
    expect((await call('DELETE', `/api/v1/download/jobs/${job.id}`)).status).toBe(204);
    expect((await call('GET', '/api/v1/download/jobs')).json.jobs.map((j: { id: string }) => j.id)).toEqual([failed.id]);
  });

  it('refuses members without the download right', async () => {
    const member = await kit.login('listener', 'listener123');
    expect((await call('GET', '/api/v1/download/providers', undefined, member)).status).toBe(403);
  });
});

describe('playlist import', () => {
  it.each([
    ['[{"title":"A","artist":"B"},"C - D"]', [{ title: 'A', artist: 'B' }, { title: 'D', artist: 'C' }]],
    ['{"tracks":[{"track":{"name":"Song","artists":[{"name":"Singer"}]}}]}', [{ title: 'Song', artist: 'Singer' }]],
    ['#EXTM3U\n#EXTINF:215,Singer - Song\n/music/Singer/01 - Song.flac\n/other/02 - Plain.mp3', [{ title: 'Song', artist: 'Singer' }, { title: 'Plain', artist: '' }]],
    ['\uFEFFOnly Title\n\n# comment', [{ title: 'Only Title', artist: '' }]],
  ])('reads %j', (content, songs) => {
    expect(parseSongs(content)).toEqual(songs);
  });

  it('matches a parsed file and commits it as a new playlist', async () => {
    const ids = (await call('GET', '/api/v1/tracks?limit=2')).json.tracks;
    const content = `#EXTM3U\n#EXTINF:1,${ids[0].artist} - ${ids[0].title}\n#EXTINF:1,Nobody - Not In Library`;
    const parsed = (await call('POST', '/api/v1/playlist-import/parse', { name: 'mix.m3u', format: 'auto', content })).json.playlist;
    expect(parsed).toMatchObject({ name: 'mix.m3u', songs_count: 2, matched_count: 1 });
    expect(parsed.songs[0]).toMatchObject({ matched: true, match_quality: 'exact' });
    const trackIds = parsed.songs.filter((s: { matched: boolean }) => s.matched).map((s: { track_id: string }) => s.track_id);
    const done = (await call('POST', '/api/v1/playlist-import/commit', { name: 'Mix', track_ids: trackIds })).json;
    expect(done.collections.playlists.find((p: { id: string }) => p.id === done.playlist_id).track_ids).toEqual(trackIds);
    expect((await call('POST', '/api/v1/playlist-import/parse', { name: 'x', format: 'auto', content: '   ' })).status).toBe(400);
  });

  it('fetches a shared link through an import plugin', async () => {
    const { plugins } = (await call('GET', '/api/v1/playlist-import/providers')).json;
    const r = (await call('POST', '/api/v1/playlist-import/fetch', { plugin_id: plugins[0].id, url: 'https://music.example/playlist?id=1', detailed: true })).json;
    expect(r.playlist.songs_count).toBe(12);
    expect(r.playlist.matched_count).toBeGreaterThan(0);
    expect((await call('POST', '/api/v1/playlist-import/fetch', { plugin_id: plugins[0].id, url: 'javascript:alert(1)' })).status).toBe(400);
  });
});
