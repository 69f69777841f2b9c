#!/usr/bin/env node
// Library browser speed in headless Chromium, against the stand-in with a large catalogue.
// Prints medians of the client's own share (total time minus the server's time from
// Resource Timing) for keystroke → new page rendered and page change → new rows rendered,
// and the JS heap after paging through 200 pages.
//   TRACKS (default 100000), ROUNDS (keystrokes and page changes measured, default 40),
//   PAGES (default 200), GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const web = join(repo, 'web');
const { chromium } = await import(join(web, 'node_modules/playwright-core/index.mjs'));

const TRACKS = Number(process.env.TRACKS ?? 100_000);
const ROUNDS = Number(process.env.ROUNDS ?? 40);
const PAGES = Number(process.env.PAGES ?? 200);

const children = [];
const temp = mkdtempSync(join(tmpdir(), 'tunebarn-client-bench-'));
function cleanup() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
  rmSync(temp, { recursive: true, force: true });
}
process.on('exit', cleanup);
process.on('SIGINT', () => process.exit(130));

function freePort() {
  return new Promise((ok, fail) => {
    const srv = createServer();
    srv.once('error', fail);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => ok(port));
    });
  });
}

async function waitFor(url, child, what, limitMs = 120_000) {
  const until = Date.now() + limitMs;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`${what} exited before answering ${url}`);
    try {
      const res = await fetch(url);
      await res.arrayBuffer();
      return;
    } catch {
      // not listening yet
    }
    if (Date.now() > until) throw new Error(`${what} did not answer ${url}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

function start(cmd, args, env = {}) {
  const child = spawn(cmd, args, { cwd: web, env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'inherit'] });
  children.push(child);
  return child;
}

// Upstream stand-in with the large catalogue.
const standinPort = await freePort();
const standinUrl = `http://127.0.0.1:${standinPort}`;
const standin = start(join(web, 'node_modules/.bin/tsx'), [join(repo, 'standin/src/main.ts'), '--port', String(standinPort), '--tracks', String(TRACKS), '--accounts', 'admin']);
await waitFor(`${standinUrl}/healthz`, standin, 'stand-in');

// The gateway when built, else a preview server in its place.
const gateway = [process.env.GATEWAY, process.env.FNOS_GATEWAY_BIN, join(repo, 'build/release/gateway/fnos-gateway')].find((p) => p && existsSync(p));
const appPort = await freePort();
let via;
if (gateway) {
  via = 'gateway';
  const gw = start(gateway, [], {
    FNOS_SOCKET_PATH: join(temp, 'gw.sock'),
    FNOS_UPSTREAM_URL: standinUrl,
    FNOS_LISTEN_ADDR: `127.0.0.1:${appPort}`,
  });
  await waitFor(`http://127.0.0.1:${appPort}/app/tunebarn/`, gw, 'gateway');
} else {
  via = 'vite preview';
  if (!existsSync(join(web, 'dist/index.html'))) throw new Error('build the client first (npm run build in web/)');
  const pv = start(join(web, 'node_modules/.bin/vite'), ['preview', '-c', 'e2e/preview.config.ts', '--host', '127.0.0.1', '--port', String(appPort), '--strictPort'], {
    E2E_STANDIN_URL: standinUrl,
  });
  await waitFor(`http://127.0.0.1:${appPort}/app/tunebarn/`, pv, 'preview');
}
const appUrl = `http://127.0.0.1:${appPort}/app/tunebarn/`;

// A session and search words taken from the catalogue.
const login = await fetch(`${standinUrl}/api/v1/auth/login`, {
  method: 'POST',
  headers: { 'Content-Type': 'application/json' },
  body: JSON.stringify({ username: 'admin', password: 'admin123' }),
});
const { token } = await login.json();
const sample = await (await fetch(`${standinUrl}/api/v1/tracks?limit=400&offset=0&sort=modified&order=desc`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}` } })).json();
// Distinct search terms (whole words, then 3-letter prefixes), so every keystroke asks anew.
const rawWords = sample.tracks.flatMap((t) => String(t.title).split(/\s+/)).filter((w) => w.length >= 3);
const words = [...new Set([...rawWords, ...rawWords.map((w) => w.slice(0, 3))])];
if (words.length < ROUNDS) throw new Error(`only ${words.length} distinct search terms in the sample`);

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
await context.addInitScript((t) => {
  localStorage.setItem('tunebarn.auth-token', t);
  localStorage.setItem('tunebarn.ui-preferences.v1', JSON.stringify({ defaultLandingPage: 'library' }));
  localStorage.setItem('tunebarn.trackPageSize', '100');
}, token);
const page = await context.newPage();
await page.goto(appUrl);
const nav = page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ });
await nav.waitFor({ timeout: 60_000 });
await nav.click();
await page.locator('.library-pager__summary').waitFor({ timeout: 60_000 });
// BENCH_NO_BLUR=1 shows how much of the time goes to software-rendered backdrop blur.
if (process.env.BENCH_NO_BLUR) await page.addStyleTag({ content: '*, *::before, *::after { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });

// In the page: start an action, wait until the section is idle with the answer of the expected
// request applied, then two frames (rendered and painted). Server time is that request's own
// Resource Timing span; the rest is the client's share.
const measure = (kind, arg) =>
  page.evaluate(
    ([kind, arg]) =>
      new Promise((done, fail) => {
        performance.clearResourceTimings();
        const section = document.querySelector('.library-section');
        const input = document.querySelector('input[type="search"]');
        let matcher;
        const t0 = performance.now();
        if (kind === 'search') {
          matcher = (url) => url.includes('/api/v1/tracks?') && (new URL(url).searchParams.get('query') ?? '') === arg.trim();
          const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
          setter.call(input, arg);
          input.dispatchEvent(new Event('input', { bubbles: true }));
        } else {
          matcher = (url) => url.includes('/api/v1/tracks?') && new URL(url).searchParams.get('offset') === String(arg);
          [...document.querySelectorAll('.library-pager button')].find((b) => b.textContent === '下一页').click();
        }
        const entry = () => performance.getEntriesByType('resource').find((e) => matcher(e.name));
        const limit = setTimeout(() => fail(new Error(`no render for ${kind} ${arg}`)), 60_000);
        // Rendered = the first commit that ends the loading this action started.
        let seenBusy = false;
        const check = () => {
          const busy = section.getAttribute('aria-busy') === 'true';
          if (busy) seenBusy = true;
          if (!seenBusy || busy) return;
          observer.disconnect();
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              const total = performance.now() - t0;
              // Resource entries are queued after the fact: wait for this request's one.
              const started = performance.now();
              const settle = () => {
                const e = entry();
                if (!e && performance.now() - started < 5000) return void setTimeout(settle, 10);
                clearTimeout(limit);
                if (!e) return fail(new Error(`no resource entry for ${kind} ${arg}`));
                const server = e.responseEnd - e.startTime;
                done({ total, server, client: total - server });
              };
              settle();
            }),
          );
        };
        const observer = new MutationObserver(check);
        observer.observe(section, { subtree: true, childList: true, characterData: true, attributes: true });
      }),
    [kind, arg],
  );

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const fmt = (x) => x.toFixed(1).padStart(8);

const searches = [];
for (let i = 0; i < ROUNDS; i++) searches.push(await measure('search', words[i]));
await measure('search', '');

const pages = [];
for (let i = 0; i < ROUNDS; i++) pages.push(await measure('page', (i + 1) * 100));

// Heap after paging on through PAGES pages in total.
for (let i = ROUNDS; i < PAGES; i++) await measure('page', (i + 1) * 100);
const cdp = await context.newCDPSession(page);
await cdp.send('HeapProfiler.collectGarbage');
const heap = await cdp.send('Runtime.getHeapUsage');

console.log(`client library benchmark (${TRACKS} tracks, via ${via}, ${ROUNDS} samples each)`);
console.log('                               client ms  server ms   total ms');
for (const [name, xs] of [
  ['keystroke -> page rendered', searches],
  ['page change -> rows rendered', pages],
]) {
  console.log(`${name.padEnd(30)}${fmt(median(xs.map((x) => x.client)))} ${fmt(median(xs.map((x) => x.server)))} ${fmt(median(xs.map((x) => x.total)))}   (median)`);
}
console.log(`JS heap after ${PAGES} pages: ${(heap.usedSize / 1048576).toFixed(1)} MB used of ${(heap.totalSize / 1048576).toFixed(1)} MB`);
await browser.close();
process.exit(0);
