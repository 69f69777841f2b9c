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

const B = '/api/v1/tracks/scrape/batches';
const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token: admin, body });

async function settle(id: string) {
  for (;;) {
    const b = (await call('GET', `${B}/${id}`)).json;
    if (b.state === 'ready' && (!b.apply_progress || b.apply_progress.finished)) return b;
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe('scrape settings', () => {
  it('clamps numbers and refuses wrong types', async () => {
    const r = await call('PUT', '/api/v1/tracks/scrape/settings', { minimum_confidence: 0.5, processing_concurrency: 12, custom_source_requests_per_second: 0, batch_auto_apply: false });
    expect(r.json).toMatchObject({ minimum_confidence: 0.75, processing_concurrency: 10, custom_source_requests_per_second: 1, word_by_word_enabled: true });
    expect((await call('PUT', '/api/v1/tracks/scrape/settings', { batch_auto_apply: 'yes' })).status).toBe(400);
    expect(Object.keys((await call('GET', '/api/v1/tracks/scrape/settings')).json)).toHaveLength(13);
  });
});

describe('scrape batches', () => {
  it('searches every track, then applies the reviewed selection', async () => {
    const ids = Array.from({ length: 12 }, (_, i) => `trk-${String(i + 1).padStart(6, '0')}`);
    const created = await call('POST', B, { track_ids: [...ids, 'missing'], providers: [] });
    expect(created.status).toBe(201);
    expect(created.json).toMatchObject({ total: 12, state: 'processing', providers: ['*'] });
    expect((await call('GET', `${B}/active`)).json.id).toBe(created.json.id);

    const done = await settle(created.json.id);
    const states = new Set(done.items.map((i: { state: string }) => i.state));
    for (const s of states) expect(['candidate', 'skipped', 'failed']).toContain(s);
    const review = done.items.filter((i: { state: string }) => i.state === 'candidate');
    expect(review.length).toBeGreaterThan(0);

    const items = review.map((i: { track_id: string }) => ({ track_id: i.track_id, candidate_index: 0, fields: ['title', 'year'] }));
    const started = await call('POST', `${B}/${created.json.id}/apply`, { items });
    expect(started.json).toMatchObject({ total: items.length, finished: false });
    const after = await settle(created.json.id);
    expect(after.apply_progress).toMatchObject({ finished: true, succeeded: items.length, completed: items.length });
    const applied = after.items.filter((i: { state: string }) => i.state === 'applied');
    expect(applied.map((i: { applied_fields: string[] }) => i.applied_fields)).toEqual(items.map(() => ['title', 'year']));
    expect((await call('DELETE', `${B}/${created.json.id}/apply-progress`)).status).toBe(204);
  });

  it('builds a batch from a filter and can pause, dismiss and cancel it', async () => {
    const r = await call('POST', B, { filter: { library_id: 'lib-archive' }, providers: ['netease'] });
    expect(r.json.items.length).toBeGreaterThan(0);
    const id = r.json.id;
    expect((await call('POST', `${B}/${id}/pause`)).json.control_state).toBe('paused');
    const first = r.json.items[0].track_id;
    expect((await call('DELETE', `${B}/${id}/items/${first}`)).json.items.some((i: { track_id: string }) => i.track_id === first)).toBe(false);
    expect((await call('POST', `${B}/${id}/cancel`)).json.control_state).toBe('canceled');
    expect((await call('POST', `${B}/${id}/resume`)).status).toBe(409);
  });

  it.each([
    [{}, 400],
    [{ track_ids: [] }, 400],
    [{ filter: { metadata: 'odd' } }, 400],
    [{ track_ids: 'trk-000001' }, 400],
  ])('refuses %j', async (body, status) => {
    expect((await call('POST', B, body)).status).toBe(status);
  });

  it('answers 404 for unknown batches', async () => {
    expect((await call('GET', `${B}/nope`)).status).toBe(404);
  });
});
