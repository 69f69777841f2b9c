#!/usr/bin/env node
// Library browser speed in headless Chromium, against the stand-in with a large catalogue.
// Prints medians of the client's own share (total time minus the server's time from
// Resource Timing) for keystroke → new page rendered and page change → new rows rendered,
// the frame pacing while a user types, and the JS heap after paging through 200 pages.
//   TRACKS (default 100000), ROUNDS (keystrokes and page changes measured, default 40),
//   PAGES (default 200), PAUSE_MS (between samples, default 400), GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview).
import { launchChromium, openLibrary, median, startServers } from './lib/client-servers.mjs';

const TRACKS = Number(process.env.TRACKS ?? 100_000);
const ROUNDS = Number(process.env.ROUNDS ?? 40);
const PAGES = Number(process.env.PAGES ?? 200);

const { standinUrl, appUrl, via, token } = await startServers({ tracks: TRACKS });

// A session and search words taken from the catalogue.
const sample = await (await fetch(`${standinUrl}/api/v1/tracks?limit=400&offset=0&sort=modified&order=desc`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}` } })).json();
// Distinct search terms (whole words, then 3-letter prefixes), so every keystroke asks anew.
const rawWords = sample.tracks.flatMap((t) => String(t.title).split(/\s+/)).filter((w) => w.length >= 3);
const words = [...new Set([...rawWords, ...rawWords.map((w) => w.slice(0, 3))])];
if (words.length < ROUNDS) throw new Error(`only ${words.length} distinct search terms in the sample`);

const browser = await launchChromium();
const { context, page } = await openLibrary(browser, appUrl, token);
// The measured rows must be on screen: bring the table's top into view, as someone browsing it would.
await page.evaluate(() => document.querySelector('.track-table').scrollIntoView({ block: 'start' }));
// BENCH_NO_BLUR=1 shows how much of the time goes to software-rendered backdrop blur.
if (process.env.BENCH_NO_BLUR) await page.addStyleTag({ content: '*, *::before, *::after { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });

// In the page: start an action, wait until the section is idle with the answer of the expected
// request applied, then two frames (rendered and painted). Server time is that request's own
// Resource Timing span; the rest is the client's share.
const PAUSE_MS = Number(process.env.PAUSE_MS ?? 400);
const measure = async (kind, arg) => {
  // Someone paging reads the page first: the covers of the last sample load before the next starts.
  await page.waitForTimeout(PAUSE_MS);
  return page.evaluate(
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
        const limit = setTimeout(() => fail(new Error(`no render for ${kind} ${arg} (busy seen: ${seenBusy}, now ${section.getAttribute("aria-busy")}, input "${input.value}", section in document: ${section.isConnected})`)), 60_000);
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
};

const fmt = (x) => x.toFixed(1).padStart(8);

// What this machine's browser needs for any visible change: one text over the table replaced,
// then the same two frames. The client's share above it is the library's own work.
const floor = [];
await page.evaluate(() => {
  const probe = document.createElement('div');
  probe.id = 'bench-floor-probe';
  probe.style.cssText = 'position:fixed;left:50%;top:50%;padding:4px 8px;background:#fff;color:#000;z-index:99';
  document.body.append(probe);
});
for (let i = 0; i < 20; i++) {
  await page.waitForTimeout(50);
  floor.push(
    await page.evaluate(
      () =>
        new Promise((done) => {
          const t0 = performance.now();
          document.getElementById('bench-floor-probe').textContent = `第 ${Math.random().toString(36).slice(2, 8)} 页`;
          requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
        }),
    ),
  );
}
await page.evaluate(() => document.getElementById('bench-floor-probe').remove());

const searches = [];
for (let i = 0; i < ROUNDS; i++) searches.push(await measure('search', words[i]));
await measure('search', '');

// Frame pacing while typing: words typed a character at a time, one key every TYPE_MS, with
// the answers arriving in between; every animation frame's interval is recorded.
const TYPE_MS = Number(process.env.TYPE_MS ?? 120);
const typing = await page.evaluate(
  ([typed, every]) =>
    new Promise((done) => {
      const input = document.querySelector('input[type="search"]');
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const frames = [];
      let last = performance.now();
      let running = true;
      const tick = (now) => {
        frames.push(now - last);
        last = now;
        if (running) requestAnimationFrame(tick);
      };
      requestAnimationFrame((now) => {
        last = now;
        requestAnimationFrame(tick);
      });
      performance.setResourceTimingBufferSize(100_000);
      performance.clearResourceTimings();
      let i = 0;
      const key = () => {
        if (i >= typed.length) {
          // Stop the clock once the answer for the whole text has been rendered.
          const section = document.querySelector('.library-section');
          const answered = () =>
            performance.getEntriesByType('resource').some((e) => e.name.includes('/api/v1/tracks?') && new URL(e.name).searchParams.get('query') === typed.trim());
          const settle = () => {
            if (!answered() || section.getAttribute('aria-busy') === 'true') return void setTimeout(settle, 50);
            setTimeout(() => {
              running = false;
              done(frames);
            }, 300);
          };
          return void setTimeout(settle, 50);
        }
        setter.call(input, typed.slice(0, ++i));
        input.dispatchEvent(new Event('input', { bubbles: true }));
        setTimeout(key, every);
      };
      setTimeout(key, 100);
    }),
  [words.slice(0, 4).join(' '), TYPE_MS],
);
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
console.log(`${'browser floor (one text + 2 frames)'.padEnd(30)}${fmt(median(floor))}`);
const sorted = [...typing].sort((a, b) => a - b);
const pct = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const long = typing.filter((x) => x > 1000 / 60 + 4).length;
console.log(`typing (a key every ${TYPE_MS} ms, ${typing.length} frames): frame interval p50 ${pct(0.5).toFixed(1)} ms, p95 ${pct(0.95).toFixed(1)} ms, worst ${sorted.at(-1).toFixed(1)} ms; ${((100 * long) / typing.length).toFixed(0)}% of frames missed 60 fps`);
console.log(`JS heap after ${PAGES} pages: ${(heap.usedSize / 1048576).toFixed(1)} MB used of ${(heap.totalSize / 1048576).toFixed(1)} MB`);
await browser.close();
process.exit(0);
