import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api';
import type { ListeningEvent } from '../player/listeningEvents';
import { outboxKey, readOutbox } from '../player/listeningOutbox';
import { BATCH_SIZE, classifyFailure, type DeliveryApi, ListeningDelivery, takeBatch } from './delivery';

function events(n: number, prefix = 'e'): ListeningEvent[] {
  return Array.from({ length: n }, (_, i) => ({
    event_id: `${prefix}${i}`,
    track_id: `t${i % 7}`,
    listened_ms: 1000 + i,
    completed: i % 2 === 0,
    played_at: '2026-03-01T10:00:00.000Z',
  }));
}

function store(user: string, list: ListeningEvent[]) {
  localStorage.setItem(outboxKey(user), JSON.stringify(list));
}

/** A fake server: answers each batch with the next scripted outcome (default: accepted). */
function fakeApi(outcomes: Array<'ok' | number | Error | Promise<void>> = []) {
  const sent: string[][] = [];
  const api: DeliveryApi = {
    recordListeningEvents: vi.fn(async (batch: readonly ListeningEvent[]) => {
      sent.push(batch.map((e) => e.event_id));
      const next = outcomes.shift() ?? 'ok';
      if (next instanceof Promise) return next;
      if (next instanceof Error) throw next;
      if (typeof next === 'number') throw new ApiError('refused', { status: next });
      return { accepted: batch.length, duplicates: 0 };
    }),
  };
  return { api, sent };
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('batching', () => {
  it.each([
    { name: 'everything accepted', outcomes: [], sizes: [50, 50, 20], left: 0 },
    { name: 'second batch fails', outcomes: ['ok', 503] as const, sizes: [50, 50], left: 70 },
    { name: 'no connection', outcomes: [new ApiError('offline')], sizes: [50], left: 120 },
    { name: 'session ended', outcomes: [401], sizes: [50], left: 120 },
  ])('delivers 120 queued events in batches of at most 50: $name', async ({ outcomes, sizes, left }) => {
    store('u1', events(120));
    const { api, sent } = fakeApi([...outcomes]);
    const delivery = new ListeningDelivery(api);
    delivery.setUser('u1');
    await vi.waitFor(() => expect(sent.map((b) => b.length)).toEqual(sizes));
    await vi.waitFor(() => expect(readOutbox('u1')).toHaveLength(left));
    // What stays is the unsent tail, oldest first.
    if (left) expect(readOutbox('u1')[0].event_id).toBe(`e${120 - left}`);
  });

  it('keeps a batch that is answered after more events were recorded, and sends those next', async () => {
    store('u1', events(3));
    let answer!: () => void;
    const { api, sent } = fakeApi([new Promise<void>((resolve) => (answer = resolve))]);
    const delivery = new ListeningDelivery(api);
    delivery.setUser('u1');
    await vi.waitFor(() => expect(sent).toHaveLength(1));
    delivery.sinkFor('u1').record(events(1, 'late')[0]);
    await delivery.flush(); // one flush at a time: this one does nothing
    expect(sent).toHaveLength(1);
    answer();
    await vi.waitFor(() => expect(sent).toEqual([['e0', 'e1', 'e2'], ['late0']]));
    await vi.waitFor(() => expect(readOutbox('u1')).toEqual([]));
  });

  it('discards an event recorded while nobody is signed in', () => {
    const { api } = fakeApi();
    new ListeningDelivery(api).sinkFor('').record(events(1)[0]);
    expect(Object.keys(localStorage)).toEqual([]);
  });

  it('cuts a batch that leaves with a closing page to the keepalive budget', () => {
    const list = events(50).map((e) => ({ ...e, track_id: 'x'.repeat(2000) }));
    const batch = takeBatch(list, BATCH_SIZE, 32 * 1024);
    expect(batch.length).toBeLessThan(50);
    expect(JSON.stringify({ events: batch }).length).toBeLessThanOrEqual(32 * 1024);
    expect(takeBatch(list.slice(0, 1), BATCH_SIZE, 10)).toHaveLength(1);
  });
});

describe('retry classification', () => {
  it.each([
    [new ApiError('offline'), 50, 'retry'],
    [new ApiError('timeout', { code: 'timeout' }), 50, 'retry'],
    [new Error('not an api error'), 50, 'retry'],
    [new ApiError('x', { status: 401 }), 50, 'retry'],
    [new ApiError('x', { status: 403 }), 50, 'retry'],
    [new ApiError('x', { status: 404 }), 50, 'retry'],
    [new ApiError('x', { status: 408 }), 50, 'retry'],
    [new ApiError('x', { status: 429 }), 50, 'retry'],
    [new ApiError('x', { status: 500 }), 50, 'retry'],
    [new ApiError('x', { status: 503 }), 1, 'retry'],
    [new ApiError('x', { status: 400 }), 50, 'split'],
    [new ApiError('x', { status: 413 }), 2, 'split'],
    [new ApiError('x', { status: 422 }), 50, 'split'],
    [new ApiError('x', { status: 400 }), 1, 'refused'],
    [new ApiError('x', { status: 413 }), 1, 'refused'],
  ] as const)('%o with %i events → %s', (error, length, expected) => {
    expect(classifyFailure(error, length)).toBe(expected);
  });

  it('one malformed event no longer holds back the events behind it', async () => {
    const list = events(4);
    store('u1', list);
    // [e0..e3] refused, [e0,e1] refused, [e0] refused, then [e1] accepted proves e0 alone is bad.
    const { api, sent } = fakeApi([400, 400, 400]);
    const delivery = new ListeningDelivery(api);
    delivery.setUser('u1');
    await vi.waitFor(() => expect(readOutbox('u1')).toEqual([]));
    expect(sent).toEqual([['e0', 'e1', 'e2', 'e3'], ['e0', 'e1'], ['e0'], ['e1'], ['e2', 'e3']]);
  });

  it('drops nothing when the server refuses every request', async () => {
    store('u1', events(10));
    const { api, sent } = fakeApi(Array(50).fill(400));
    const delivery = new ListeningDelivery(api);
    delivery.setUser('u1');
    await vi.waitFor(() => expect(sent.length).toBeGreaterThan(3));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(readOutbox('u1')).toHaveLength(10);
    expect(sent.length).toBeLessThan(12);
  });
});

describe('user switching', () => {
  it('lets a batch of the previous user answered after a switch touch only that user’s outbox', async () => {
    store('alice', events(3, 'a'));
    store('bob', events(2, 'b'));
    let answer!: () => void;
    const { api, sent } = fakeApi([new Promise<void>((resolve) => (answer = resolve)), 503]);
    const delivery = new ListeningDelivery(api);
    delivery.setUser('alice');
    await vi.waitFor(() => expect(sent).toHaveLength(1));
    delivery.setUser('bob');
    answer();
    // bob's own flush follows once alice's batch is answered, and fails: bob keeps his events.
    await vi.waitFor(() => expect(sent).toEqual([['a0', 'a1', 'a2'], ['b0', 'b1']]));
    await vi.waitFor(() => expect(readOutbox('alice')).toEqual([]));
    expect(readOutbox('bob').map((e) => e.event_id)).toEqual(['b0', 'b1']);
  });

  it('keeps the last stretch of a user who left in their own outbox, unsent', async () => {
    const { api, sent } = fakeApi();
    const delivery = new ListeningDelivery(api);
    const aliceSink = delivery.sinkFor('alice');
    delivery.setUser('bob');
    aliceSink.record(events(1, 'a')[0]);
    await delivery.flush();
    expect(sent).toEqual([]);
    expect(readOutbox('alice').map((e) => e.event_id)).toEqual(['a0']);
    expect(readOutbox('bob')).toEqual([]);
  });
});
