import { describe, expect, it } from 'vitest';
import type { ApiClient } from '../../api';
import { createServerHealthStore, shownOnline } from './useServerHealth';

type Answer = { status: string; version?: string } | Error;

function apiAnswering(answers: Answer[]) {
  const pending: { answer: Answer; release: () => void }[] = [];
  const api = {
    health: () =>
      new Promise((ok, fail) => {
        const answer = answers.shift()!;
        pending.push({ answer, release: () => (answer instanceof Error ? fail(answer) : ok(answer)) });
      }),
  } as unknown as ApiClient;
  return { api, pending };
}

describe('server health store', () => {
  it.each([
    { name: 'healthy', answer: { status: 'ok', version: '0.2.8' }, want: { status: 'online', version: '0.2.8', settled: 'online' } },
    { name: 'healthy without a version', answer: { status: 'ok' }, want: { status: 'online', version: null, settled: 'online' } },
    { name: 'unhealthy', answer: { status: 'degraded', version: '0.2.8' }, want: { status: 'offline', version: null, settled: 'offline' } },
    { name: 'unreachable', answer: new Error('down'), want: { status: 'offline', version: null, settled: 'offline' } },
  ])('$name → $want.status', async ({ answer, want }) => {
    const { api, pending } = apiAnswering([answer]);
    const store = createServerHealthStore(api);
    const check = store.check();
    expect(store.get().status).toBe('checking');
    // Nothing known yet: the first check shows offline until it answers.
    expect(shownOnline(store.get())).toBe(false);
    pending[0].release();
    await check;
    expect(store.get()).toEqual(want);
  });

  it('tells listeners only of changes, and keeps the version and the shown result while a new check runs', async () => {
    const { api, pending } = apiAnswering([{ status: 'ok', version: '1' }, { status: 'ok', version: '1' }]);
    const store = createServerHealthStore(api);
    const seen: string[] = [];
    store.subscribe(() => seen.push(`${store.get().status}:${store.get().version}`));
    const first = store.check();
    pending[0].release();
    await first;
    const second = store.check();
    expect(store.get()).toEqual({ status: 'checking', version: '1', settled: 'online' });
    expect(shownOnline(store.get())).toBe(true);
    pending[1].release();
    await second;
    expect(seen).toEqual(['online:1', 'checking:1', 'online:1']);
  });

  it('ignores an older check that answers after a newer one, and every answer after cancel', async () => {
    const { api, pending } = apiAnswering([new Error('slow and stale'), { status: 'ok', version: '2' }, { status: 'ok', version: '3' }]);
    const store = createServerHealthStore(api);
    const older = store.check();
    const newer = store.check();
    pending[1].release();
    await newer;
    pending[0].release();
    await older;
    expect(store.get()).toEqual({ status: 'online', version: '2', settled: 'online' });
    const late = store.check();
    store.cancel();
    pending[2].release();
    await late;
    expect(store.get()).toEqual({ status: 'checking', version: '2', settled: 'online' });
  });

  it.each([
    { name: 'online, then down', answers: [{ status: 'ok' }, new Error('down')], during: true, after: false },
    { name: 'down, then back', answers: [new Error('down'), { status: 'ok' }], during: false, after: true },
  ])('a re-check shows the last result until it answers: $name', async ({ answers, during, after }) => {
    const { api, pending } = apiAnswering(answers as Answer[]);
    const store = createServerHealthStore(api);
    const first = store.check();
    pending[0].release();
    await first;
    const second = store.check();
    expect(shownOnline(store.get())).toBe(during);
    pending[1].release();
    await second;
    expect(shownOnline(store.get())).toBe(after);
  });
});
