// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 60, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const search = (id: string, body: unknown, token = admin) => kit.call('POST', `/api/v1/tracks/${id}/scrape/search`, { token, body });

describe('scraping', () => {
  it('offers candidates in both answer shapes and more on request', async () => {
    const r = await search('trk-000004', { title: 'Blue Tide' });
    expect(r.json.track_id).toBe('trk-000004');
    const [first, second] = r.json.candidates;
    expect(first).toMatchObject({ provider: expect.any(String), metadata: { title: 'Blue Tide' } });
    expect(first.differences.find((d: { field: string }) => d.field === 'title')).toMatchObject({ candidate: 'Blue Tide', changed: true });
    expect(second).toMatchObject({ candidate_id: expect.any(String), fields: expect.any(Object) });
    expect(second.confidence).toBeGreaterThan(1);
    expect((await search('trk-000004', { limit: 14 })).json.candidates).toHaveLength(14);
    expect((await search('trk-000004', { title: 'zzz nothing' })).json.candidates).toEqual([]);
  });

  it('applies the chosen fields and marks the track scraped', async () => {
    const cand = (await search('trk-000005', { title: 'Applied Title', artist: 'New Artist' })).json.candidates[0];
    const r = await kit.call('POST', '/api/v1/tracks/trk-000005/scrape/apply', { token: admin, body: { candidate_id: cand.id, provider: cand.provider, fields: ['title', 'artist'] } });
    expect(r.status).toBe(200);
    expect(r.json.applied_fields).toEqual(['title', 'artist']);
    expect(r.json.track).toMatchObject({ title: 'Applied Title', artist: 'New Artist' });
    expect(r.json.track.metadata_source ?? r.json.track.metadataSource).toBe('override');
    const found = (await kit.call('GET', '/api/v1/tracks?query=applied%20title', { token: admin })).json;
    expect(found.tracks.map((t: { id: string }) => t.id)).toEqual(['trk-000005']);
  });

  it.each<[Record<string, unknown>, number]>([
    [{ candidate_id: 'nope', fields: ['title'] }, 404],
    [{ fields: ['title'] }, 400],
    [{ candidate_id: 'FIRST', fields: ['colour'] }, 400],
    [{ candidate_id: 'FIRST', fields: 'title' }, 400],
  ])('refuses apply body %j with %i', async (body, status) => {
    const cand = (await search('trk-000006', {})).json.candidates[0];
    const b = { ...body, candidate_id: body.candidate_id === 'FIRST' ? cand.id : body.candidate_id };
    expect((await kit.call('POST', '/api/v1/tracks/trk-000006/scrape/apply', { token: admin, body: b })).status).toBe(status);
  });

  it('refuses a candidate of another track', async () => {
    const cand = (await search('trk-000007', {})).json.candidates[0];
    expect((await kit.call('POST', '/api/v1/tracks/trk-000008/scrape/apply', { token: admin, body: { candidate_id: cand.id, fields: ['title'] } })).status).toBe(404);
  });
});

describe('manual editing', () => {
  it('saves the form and clears fields sent empty', async () => {
    const body = { title: ' Hand Edited ', artist: 'Someone', album: '', album_artist: '', genre: 'Jazz, Folk', artwork_url: '', year: 2001, track_number: 3 };
    const r = await kit.call('PUT', '/api/v1/tracks/trk-000010/metadata', { token: admin, body });
    expect(r.status).toBe(200);
    expect(r.json.provider).toBe('manual');
    const t = (await kit.call('GET', '/api/v1/tracks/trk-000010', { token: admin })).json.track;
    expect(t.title).toBe('Hand Edited');
    expect(t.album).toBe('');
    expect(t.genres).toEqual(['Jazz', 'Folk']);
    expect(Number(String(t.year).trim())).toBe(2001);
  });

  it.each([
    [{ title: '   ' }, 'title is required'],
    [{ title: 'x', year: 'soon' }, 'invalid year'],
    [{ title: 'x', track_number: -1 }, 'invalid track_number'],
    [{ title: 'x', artist: 5 }, 'invalid artist'],
    [{}, 'invalid request body'],
  ])('refuses %j', async (body, error) => {
    const r = await kit.call('PUT', '/api/v1/tracks/trk-000011/metadata', { token: admin, body });
    expect([r.status, r.json.error]).toEqual([400, error]);
  });

  it('lets only members with write access edit', async () => {
    const viewer = await kit.login('listener', 'listener123');
    const r = await kit.call('PUT', '/api/v1/tracks/trk-000001/metadata', { token: viewer, body: { title: 'Nope' } });
    expect(r.status).toBe(403);
  });
});

describe('progress and listening', () => {
  it('stores progress per user and puts the track into its queue', async () => {
    const r = await kit.call('PUT', '/api/v1/me/playback-progress', { token: admin, body: { track_id: 'trk-000002', position_ms: 1234.6, queue_track_ids: ['trk-000001', 'trk-000002', 'trk-000001'], current_index: 0 } });
    expect(r.json).toMatchObject({ track_id: 'trk-000002', position_ms: 1235, queue_track_ids: ['trk-000001', 'trk-000002'], current_index: 1 });
    expect((await kit.call('GET', '/api/v1/me/playback-progress', { token: admin })).json.track_id).toBe('trk-000002');
    const other = await kit.login('listener', 'listener123');
    expect((await kit.call('GET', '/api/v1/me/playback-progress', { token: other })).json.track_id).toBeNull();
    expect((await kit.call('PUT', '/api/v1/me/playback-progress', { token: admin, body: { position_ms: 5 } })).status).toBe(400);
  });

  it('keeps listening events once per event id', async () => {
    const ev = (id: string) => ({ event_id: id, track_id: 'trk-000003', listened_ms: 30000, completed: false, played_at: '2026-01-01T00:00:00Z' });
    const first = await kit.call('POST', '/api/v1/listening/events', { token: admin, body: { events: [ev('a'), ev('b')] } });
    expect(first.json).toEqual({ accepted: 2, duplicates: 0 });
    const again = await kit.call('POST', '/api/v1/listening/events', { token: admin, body: { events: [ev('b'), ev('c'), { junk: true }] } });
    expect(again.json).toEqual({ accepted: 1, duplicates: 1 });
    const store = (await kit.call('GET', '/__standin/store')).json;
    expect(store.listening_events.u1.map((e: { event_id: string }) => e.event_id).filter((id: string) => !id.startsWith('seed-'))).toEqual(['a', 'b', 'c']);
  });
});

describe('media switches', () => {
  it('turns music off for everyone and on again', async () => {
    const member = await kit.login('listener', 'listener123');
    expect((await kit.call('PUT', '/api/v1/admin/features', { token: member, body: { music_enabled: false } })).status).toBe(403);
    expect((await kit.call('PUT', '/api/v1/admin/features', { token: admin, body: { music_enabled: 'no' } })).status).toBe(400);
    await kit.call('PUT', '/api/v1/admin/features', { token: admin, body: { music_enabled: false } });
    expect((await kit.call('GET', '/api/v1/features/status', { token: member })).json).toMatchObject({ music_enabled: false, music_available: false, user_music_enabled: true });
    expect((await kit.call('GET', '/api/v1/tracks?limit=1', { token: member })).json.code).toBe('music_disabled');
    await kit.call('PUT', '/api/v1/admin/features', { token: admin, body: { music_enabled: true } });
    expect((await kit.call('GET', '/api/v1/tracks?limit=1', { token: member })).status).toBe(200);
  });
});
