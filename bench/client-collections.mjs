#!/usr/bin/env node
// Favourites, a playlist and the album and artist sections over a large catalogue, in headless
// Chromium against the stand-in. The administrator gets SIZE favourites and a playlist of SIZE
// tracks; each list is opened (its tracks are looked up by ID) and scrolled top to bottom and back;
// then the albums and artists sections load the whole catalogue (the ID list, then the tracks by
// ID in chunks of 200, 4 at a time).
// Prints, per phase, the longest main-thread task (PerformanceObserver "longtask", > 50 ms), and
// for the catalogue its time to cards and its track requests. On a loaded machine a task's wall
// time is mostly waiting for a core: "cpu" is the most CPU time one task of the page's main thread
// took (from a trace), the figure that does not depend on the load.
//   TRACKS (catalogue size, default 100000), SIZE (favourites and playlist length, default 5000),
//   STEPS (scroll steps, default 120), EXPLAIN=1 (what each phase's costliest task did), BENCH_NO_BLUR=1 (no backdrop blur), GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite
//   preview of web/dist, or of E2E_DIST_DIR when set), PROFILE=dir (a CPU profile of each phase in
//   dir, and its functions of most self time printed; build with `vite build --minify false` to read them).
// Budget: no task over 50 ms while a list opens or scrolls.
import { mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { launchChromium, openLibrary, startServers } from './lib/client-servers.mjs';
import { installLongTaskObserver, takeLongestTask, taskCpuTracer } from './lib/longtasks.mjs';

const TRACKS = Number(process.env.TRACKS ?? 100_000);
const SIZE = Number(process.env.SIZE ?? 5000);
const STEPS = Number(process.env.STEPS ?? 120);
const BUDGET_MS = 50;

const { standinUrl, appUrl, via, token } = await startServers({ tracks: TRACKS });
const asAdmin = (path, init = {}) =>
  fetch(`${standinUrl}${path}`, { ...init, headers: { 'Content-Type': 'application/json', 'X-Tunebarn-Token': `Bearer ${token}`, ...init.headers } });

// Spread over the catalogue, so the lists are not one page of it.
const { ids: all } = await (await asAdmin('/api/v1/tracks/ids')).json();
const stride = Math.max(1, Math.floor(all.length / SIZE));
const picked = all.filter((_, i) => i % stride === 0).slice(0, SIZE);
const imported = await asAdmin('/api/v1/me/collections/import', {
  method: 'POST',
  body: JSON.stringify({ revision: 0, favorite_track_ids: picked, playlists: [{ id: 'bench-playlist', name: '基准歌单', track_ids: [...picked].reverse() }] }),
});
if (!imported.ok) throw new Error(`import: ${imported.status}`);
const snapshot = await imported.json();
const favourites = snapshot.favorite_track_ids.length;

const browser = await launchChromium();
const { page } = await openLibrary(browser, appUrl, token, { before: installLongTaskObserver });
// BENCH_NO_BLUR=1 shows how much of the time goes to software-rendered backdrop blur.
if (process.env.BENCH_NO_BLUR) await page.addStyleTag({ content: '*, *::before, *::after { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });
// The page opens the browser's audio output on its first gesture: make it before measuring.
await page.keyboard.press('Shift');
await page.waitForTimeout(1000);

const PROFILE = process.env.PROFILE;
const cdp = await page.context().newCDPSession(page);
const tracer = taskCpuTracer(cdp);
const traceStart = () => tracer.start();
/** The most CPU in one task since traceStart(); EXPLAIN=1 prints what that task spent it on. */
async function traceStop(name) {
  const most = await tracer.stop();
  if (process.env.EXPLAIN) console.log(`  ${name} costliest task ${most.toFixed(0)} ms: ${tracer.costliest.slice(0, 8).map(([n, ms]) => `${n} ${ms.toFixed(1)}`).join('; ')}`);
  return most;
}
if (PROFILE) {
  mkdirSync(PROFILE, { recursive: true });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
}
async function profileStart() {
  if (PROFILE) await cdp.send('Profiler.start');
}
/** Saves the phase's profile and prints the functions that took most time themselves. */
async function profileStop(name) {
  if (!PROFILE) return;
  const { profile } = await cdp.send('Profiler.stop');
  writeFileSync(join(PROFILE, `${name}.cpuprofile`), JSON.stringify(profile));
  const byNode = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const { functionName, url, lineNumber } = byNode.get(profile.samples[i]).callFrame;
    const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
  }
  const top = [...self].filter(([k]) => !k.startsWith('(idle)')).sort((a, b) => b[1] - a[1]).slice(0, 12);
  console.log(`  ${name} profile, self time: ${top.map(([k, ms]) => `${k} ${ms.toFixed(0)} ms`).join('; ')}`);
}
const section = (label) => page.getByRole('navigation', { name: '曲库分区' }).getByRole('button', { name: label }).click();

/** Waits until the list's table holds `rows` rows (all looked up), or the count stops growing. */
async function filled(rows) {
  let count = 0;
  for (let still = 0, waited = 0; count < rows && still < 40 && waited < 180_000; waited += 250) {
    await page.waitForTimeout(250);
    const now = await page.evaluate(() => Number(document.querySelector('.track-table')?.getAttribute('aria-rowcount') ?? 1) - 1);
    still = now === count ? still + 1 : 0;
    count = now;
  }
  return count;
}

async function scroll() {
  await page.evaluate(async (steps) => {
    const table = document.querySelector('.track-table');
    let el = table.parentElement;
    while (el && !/(auto|scroll)/.test(getComputedStyle(el).overflowY)) el = el.parentElement;
    const scroller = el ?? document.scrollingElement;
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const max = scroller.scrollHeight - scroller.clientHeight;
    for (let i = 1; i <= steps; i++) {
      scroller.scrollTop = (max * i) / steps;
      await frame();
    }
    for (let i = steps; i >= 0; i -= 10) {
      scroller.scrollTop = (max * i) / steps;
      await frame();
    }
  }, STEPS);
  await page.waitForTimeout(300);
}

async function list(name, open, rows) {
  await takeLongestTask(page);
  await profileStart();
  await traceStart();
  const t0 = Date.now();
  await open();
  const count = await filled(rows);
  const openMs = Date.now() - t0;
  const opened = await takeLongestTask(page);
  const openCpu = await traceStop(`${name} open`);
  await profileStop(`${name}-open`);
  await profileStart();
  await traceStart();
  await scroll();
  const scrolled = await takeLongestTask(page);
  const scrollCpu = await traceStop(`${name} scroll`);
  await profileStop(`${name}-scroll`);
  console.log(
    `${name}: ${count}/${rows} rows in ${(openMs / 1000).toFixed(1)} s; open longest task ${opened.longest.toFixed(0)} ms (${opened.count} over 50 ms; cpu ${openCpu.toFixed(0)} ms); ` +
      `scroll longest task ${scrolled.longest.toFixed(0)} ms (${scrolled.count} over 50 ms; cpu ${scrollCpu.toFixed(0)} ms)`,
  );
  return Math.max(opened.longest, scrolled.longest);
}

async function catalogue(label, unit) {
  await asAdmin('/__standin/requests', { method: 'DELETE' });
  await takeLongestTask(page);
  await profileStart();
  await traceStart();
  const t0 = Date.now();
  await section(label);
  await page.locator('.group-grid .group-card').first().waitFor({ timeout: 300_000 });
  const ms = Date.now() - t0;
  const tasks = await takeLongestTask(page);
  const cpu = await traceStop(label);
  await profileStop(unit.split(' ')[0]);
  const log = await (await asAdmin('/__standin/requests?path=/api/v1/tracks')).json();
  const byId = log.requests.filter((r) => r.path === '/api/v1/tracks' && r.query.ids);
  const widest = Math.max(0, ...byId.map((r) => r.query.ids.split(',').length));
  const groups = await page.locator('.library-section__count').first().textContent();
  console.log(`${label}: ${groups} (${unit}) in ${(ms / 1000).toFixed(1)} s; ${byId.length} by-ID requests of at most ${widest} IDs; longest task ${tasks.longest.toFixed(0)} ms (${tasks.count} over 50 ms; cpu ${cpu.toFixed(0)} ms)`);
}

const load = loadavg()[0];
console.log(`client collections benchmark (${TRACKS}-track catalogue, ${favourites} favourites, via ${via}, load average ${load.toFixed(2)})`);
let worst = 0;
worst = Math.max(worst, await list('favourites', () => section('我的收藏'), favourites));
worst = Math.max(
  worst,
  await list(
    'playlist',
    async () => {
      await section('歌单');
      await page.getByRole('button', { name: /基准歌单/ }).click();
    },
    picked.length,
  ),
);
await catalogue('专辑', 'albums');
await catalogue('艺术家', 'artists (cached catalogue)');
console.log(`load average now ${loadavg()[0].toFixed(2)}`);
console.log(worst > BUDGET_MS ? `OVER BUDGET: ${worst.toFixed(0)} ms > ${BUDGET_MS} ms` : `within budget (${BUDGET_MS} ms)`);
await browser.close();
process.exit(0);
