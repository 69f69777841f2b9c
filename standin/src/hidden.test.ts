// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
let member: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 120, accounts: 'admin' });
  admin = await kit.login();
  member = await kit.login('listener', 'listener123');
});
afterAll(() => kit.close());

const ids = async (token: string) => (await kit.call('GET', '/api/v1/tracks/ids', { token })).json.ids as string[];

describe('hidden tracks', () => {
  it('hides a track for one account only, everywhere in its lists', async () => {
    const before = await ids(member);
    const id = before[3];
    const r = await kit.call('PUT', `/api/v1/me/tracks/${id}/hidden`, { token: member });
    expect(r.json.track_id).toBe(id);
    expect(await ids(member)).toEqual(before.filter((x) => x !== id));
    expect(await ids(admin)).toContain(id);
    expect((await kit.call('GET', `/api/v1/tracks?ids=${id}`, { token: member })).json.tracks).toEqual([]);
    const { initials } = (await kit.call('GET', '/api/v1/tracks/initials', { token: member })).json;
    expect(initials.reduce((s: number, e: { count: number }) => s + e.count, 0)).toBe(before.length - 1);
    expect((await kit.call('GET', '/api/v1/me/hidden-tracks', { token: member })).json.tracks.map((e: { track_id: string }) => e.track_id)).toEqual([id]);
    expect((await kit.call('DELETE', `/api/v1/me/tracks/${id}/hidden`, { token: member })).status).toBe(204);
    expect(await ids(member)).toEqual(before);
  });

  it('lets an administrator delete only tracks it has hidden', async () => {
    const [a, b] = await ids(admin);
    await kit.call('PUT', `/api/v1/me/tracks/${a}/hidden`, { token: admin });
    const r = await kit.call('POST', '/api/v1/me/hidden-tracks/batch-delete', { token: admin, body: { track_ids: [a, b] } });
    expect(r.json).toEqual({ deleted_count: 1, deleted_ids: [a] });
    const files = (await kit.call('GET', '/__standin/store')).json.deleted_files as string[];
    expect(files).toHaveLength(2);
    expect(files[1]).toBe(files[0].replace(/\.[^./]*$/, '.lrc'));
    expect(await ids(admin)).not.toContain(a);
    expect(await ids(admin)).toContain(b);
    expect((await kit.call('POST', '/api/v1/me/hidden-tracks/batch-delete', { token: member, body: { track_ids: [b] } })).status).toBe(403);
    expect((await kit.call('POST', '/api/v1/me/hidden-tracks/batch-delete', { token: admin, body: { track_ids: 'x' } })).status).toBe(400);
  });
});

describe('duplicates', () => {
  it.each(['max_size', 'min_size', 'max_bitrate', 'max_sample_rate'])('groups same artist and title, keeping by %s', async (strategy) => {
    const d = (await kit.call('GET', `/api/v1/tracks/duplicates?strategy=${strategy}`, { token: admin })).json;
    expect(d.strategy).toBe(strategy);
    expect(d.total_groups).toBeGreaterThan(0);
    for (const g of d.groups) {
      for (const t of g.duplicate_tracks) expect([t.title, t.artist]).toEqual([g.keep_track.title, g.keep_track.artist]);
    }
    if (strategy === 'max_size') {
      const size = (t: Record<string, unknown>) => Number(t.size_bytes ?? t.sizeBytes);
      for (const g of d.groups) for (const t of g.duplicate_tracks) expect(size(g.keep_track)).toBeGreaterThanOrEqual(size(t));
    }
  });

  it('hides the chosen copies and refuses an unknown strategy', async () => {
    const d = (await kit.call('GET', '/api/v1/tracks/duplicates', { token: member })).json;
    const dupes = d.groups.flatMap((g: { duplicate_tracks: { id: string }[] }) => g.duplicate_tracks.map((t) => t.id));
    const r = await kit.call('POST', '/api/v1/tracks/duplicates/hide', { token: member, body: { track_ids: dupes } });
    expect(r.json).toEqual({ count: dupes.length, track_ids: dupes });
    expect((await kit.call('GET', '/api/v1/tracks/duplicates', { token: member })).json.total_groups).toBe(0);
    expect((await kit.call('GET', '/api/v1/tracks/duplicates?strategy=newest', { token: member })).status).toBe(400);
  });
});
