import { expect, openLogin, test } from './fixtures';

test('the service worker installs, precaches the shell files and controls the app', async ({ page, appUrl }) => {
  await openLogin(page, appUrl);
  const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
  expect(new URL(scope).pathname).toBe('/app/tunebarn/');

  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open('tunebarn-pwa-v1');
    return { names, paths: (await cache.keys()).map((r) => new URL(r.url).pathname).sort() };
  });
  expect(cached.names).toEqual(['tunebarn-pwa-v1']);
  expect(cached.paths).toEqual(
    [
      '/app/tunebarn/',
      '/app/tunebarn/brand/tunebarn-logo-512.png',
      '/app/tunebarn/favicon-192.png',
      '/app/tunebarn/favicon.ico',
      '/app/tunebarn/manifest.webmanifest',
    ].sort(),
  );

  // It claims open pages on activation, so this page is already controlled.
  await expect.poll(() => page.evaluate(() => navigator.serviceWorker.controller !== null)).toBe(true);

  // API requests go straight to the network: the worker's routes keep them from its fetch handler.
  const timing = await page.evaluate(async () => {
    const url = new URL('api/v1/features/status', location.href).href;
    await fetch(url).then((r) => r.arrayBuffer());
    const entry = performance.getEntriesByName(url).at(-1) as PerformanceResourceTiming & { workerMatchedSourceType?: string };
    return { router: entry?.workerMatchedSourceType ?? null };
  });
  expect(timing.router).toBe('network');
});

test('the manifest and icons are served where the page shell names them', async ({ page, appUrl, request }) => {
  await openLogin(page, appUrl);
  const links = await page.evaluate(() =>
    [...document.querySelectorAll<HTMLLinkElement>('link[rel="icon"], link[rel="manifest"], link[rel="apple-touch-icon"]')].map((l) => l.href),
  );
  expect(links).toHaveLength(5);
  for (const href of links) {
    const res = await request.get(href);
    expect(res.status(), href).toBe(200);
  }
  const manifest = await (await request.get(new URL('manifest.webmanifest', appUrl).href)).json();
  for (const icon of manifest.icons as { src: string }[]) {
    expect((await request.get(new URL(icon.src, new URL('manifest.webmanifest', appUrl)).href)).status()).toBe(200);
  }
});
