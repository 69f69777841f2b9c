// @vitest-environment node
// public/sw.js run against a small fake service worker global.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it, vi } from 'vitest';

const source = readFileSync(resolve(__dirname, '../../public/sw.js'), 'utf8');
const CACHE = 'tunebarn-pwa-v1';
const SCOPE = 'https://nas.local/app/tunebarn/';

type Handler = (event: FakeEvent) => void;
interface FakeEvent {
  request?: Request;
  waitUntil(p: Promise<unknown>): void;
  respondWith(p: Promise<Response> | Response): void;
}

function loadWorker(opts: { add?: (url: string) => Promise<void>; open?: () => Promise<unknown>; cacheNames?: string[]; cached?: Record<string, Response>; network?: (req: Request) => Promise<Response> } = {}) {
  const handlers: Record<string, Handler> = {};
  const order: string[] = [];
  const cache = {
    add: vi.fn(opts.add ?? (async () => undefined)),
    addAll: vi.fn(async (urls: string[]) => {
      for (const u of urls) await cache.add(u);
    }),
    put: vi.fn(async () => undefined),
  };
  const caches = {
    open: vi.fn(opts.open ?? (async () => cache)),
    keys: vi.fn(async () => opts.cacheNames ?? []),
    delete: vi.fn(async (name: string) => {
      order.push(`delete:${name}`);
      return true;
    }),
    match: vi.fn(async (req: Request) => opts.cached?.[req.url]),
  };
  const self = {
    addEventListener: (type: string, fn: Handler) => {
      handlers[type] = fn;
    },
    skipWaiting: vi.fn(async () => undefined),
    clients: {
      claim: vi.fn(async () => {
        order.push('claim');
      }),
    },
    location: new URL(`${SCOPE}sw.js`),
  };
  const fetchFn = vi.fn(opts.network ?? (async () => new Response('network', { status: 200 })));
  new Function('self', 'caches', 'fetch', 'Response', source)(self, caches, fetchFn, Response);

  function dispatch(type: string, request?: Request) {
    const waits: Promise<unknown>[] = [];
    let responded: Promise<Response> | undefined;
    handlers[type]({
      request,
      waitUntil: (p) => waits.push(p),
      respondWith: (p) => {
        responded = Promise.resolve(p);
      },
    });
    return { waits: Promise.all(waits), responded };
  }
  return { dispatch, cache, caches, self, fetchFn, order };
}

describe('service worker install', () => {
  it('takes over at once and precaches the shell files', async () => {
    const w = loadWorker();
    await w.dispatch('install').waits;
    expect(w.self.skipWaiting).toHaveBeenCalled();
    expect(w.caches.open).toHaveBeenCalledWith(CACHE);
    expect(w.cache.add.mock.calls.map((c) => c[0]).sort()).toEqual(
      ['./', './favicon.ico', './favicon-192.png', './brand/tunebarn-logo-512.png', './manifest.webmanifest'].sort(),
    );
  });

  it.each([
    { name: 'one file missing', add: async (u: string) => (u === './favicon.ico' ? Promise.reject(new TypeError('404')) : undefined) },
    { name: 'every file missing', add: async () => Promise.reject(new TypeError('offline')) },
  ])('installs anyway with $name', async ({ add }) => {
    const w = loadWorker({ add });
    await expect(w.dispatch('install').waits).resolves.toBeDefined();
    expect(w.cache.add).toHaveBeenCalledTimes(5);
  });

  it('installs anyway when the cache cannot be opened', async () => {
    const w = loadWorker({ open: async () => Promise.reject(new Error('quota')) });
    await expect(w.dispatch('install').waits).resolves.toBeDefined();
  });
});

describe('service worker activate', () => {
  it('deletes every other cache, then takes control of open pages', async () => {
    const w = loadWorker({ cacheNames: ['oakreel-pwa-v1', CACHE, 'tunebarn-pwa-v0'] });
    await w.dispatch('activate').waits;
    expect(w.caches.delete.mock.calls.map((c) => c[0])).toEqual(['oakreel-pwa-v1', 'tunebarn-pwa-v0']);
    expect(w.order.at(-1)).toBe('claim');
  });
});

describe('service worker fetch', () => {
  it.each([
    { url: `${SCOPE}`, method: 'GET', handled: true },
    { url: `${SCOPE}library`, method: 'GET', handled: true },
    { url: `${SCOPE}assets/index-AbCd1234.js`, method: 'GET', handled: true },
    { url: `${SCOPE}api/v1/tracks?page=1`, method: 'GET', handled: false },
    { url: `${SCOPE}api/v1/tracks/7/artwork?size=128`, method: 'GET', handled: false },
    { url: 'https://nas.local/app/tunebarn-other/api/v1/tracks', method: 'GET', handled: true },
    { url: 'https://nas.local/api/v1/tracks', method: 'GET', handled: false },
    { url: `${SCOPE}api/v1/audiobooks`, method: 'GET', handled: false },
    { url: `${SCOPE}api/v1/audiobook/progress`, method: 'GET', handled: false },
    { url: `${SCOPE}api/v1/tracks/7/stream?token=x`, method: 'GET', handled: false },
    { url: 'https://nas.local/media/audio.mp3', method: 'GET', handled: false },
    { url: `${SCOPE}api/v1/playlists`, method: 'POST', handled: false },
    { url: `${SCOPE}`, method: 'HEAD', handled: false },
    { url: `${SCOPE}api/v1/tracks/1`, method: 'DELETE', handled: false },
  ])('$method $url answered by the worker: $handled', ({ url, method, handled }) => {
    const w = loadWorker();
    const { responded } = w.dispatch('fetch', new Request(url, { method }));
    expect(responded !== undefined).toBe(handled);
  });

  it.each([
    { name: 'a good answer', status: 200 },
    { name: 'a 404', status: 404 },
    { name: 'a 502', status: 502 },
  ])('passes $name from the network through without caching it', async ({ status }) => {
    const cached = { [SCOPE]: new Response('cached') };
    const w = loadWorker({ cached, network: async () => new Response('net', { status }) });
    const res = await w.dispatch('fetch', new Request(SCOPE)).responded!;
    expect(res.status).toBe(status);
    expect(await res.text()).toBe('net');
    expect(w.caches.match).not.toHaveBeenCalled();
    expect(w.cache.put).not.toHaveBeenCalled();
  });

  it('answers from the cache when the network fails', async () => {
    const w = loadWorker({ cached: { [SCOPE]: new Response('cached shell') }, network: async () => Promise.reject(new TypeError('offline')) });
    const res = await w.dispatch('fetch', new Request(SCOPE)).responded!;
    expect(await res.text()).toBe('cached shell');
  });

  it('fails as a network error when the network fails and nothing is cached', async () => {
    const w = loadWorker({ cached: { [SCOPE]: new Response('cached shell') }, network: async () => Promise.reject(new TypeError('offline')) });
    const res = await w.dispatch('fetch', new Request(`${SCOPE}library`)).responded!;
    expect(res.type).toBe('error');
  });
});
