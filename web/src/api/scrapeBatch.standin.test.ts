// @vitest-environment node
// The batch apply operation against the development stand-in.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startStandin } from '../../../standin/src/testkit';
import { createApiClient } from './client';

const B = '/api/v1/tracks/scrape/batches';
let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;

beforeAll(async () => {
  kit = await startStandin({ tracks: 30, accounts: 'admin' });
  token = await kit.login();
});
afterAll(() => kit?.close());

async function reviewed(id: string): Promise<Array<{ track_id: string; state: string }>> {
  for (;;) {
    const batch = (await kit.call('GET', `${B}/${id}`, { token })).json;
    if (batch.state === 'ready') return batch.items;
    await new Promise((r) => setTimeout(r, 50));
  }
}

it('starts the background apply of reviewed items', async () => {
  const ids = Array.from({ length: 8 }, (_, i) => `trk-${String(i + 1).padStart(6, '0')}`);
  const created = await kit.call('POST', B, { token, body: { track_ids: ids, providers: [] } });
  const items = (await reviewed(created.json.id)).filter((i) => i.state === 'candidate');
  expect(items.length).toBeGreaterThan(0);
  const api = createApiClient(kit.base, { getToken: () => token });
  const progress = await api.applyScrapeBatch(
    created.json.id,
    items.map((i) => ({ track_id: i.track_id, candidate_index: 0, fields: ['title', 'year'] })),
  );
  expect(progress).toMatchObject({ total: items.length, completed: 0, finished: false, phase: 'preparing' });
  expect(progress.current).toBeUndefined();
});
