#!/usr/bin/env node
// The full player's queue pane over a long queue, in headless Chromium: a stored queue of
// QUEUE IDs is restored, the full player opens, the queue pane opens and fills (its tracks are
// looked up around the current entry), then the list is scrolled from top to bottom and back.
// Prints the longest main-thread task (PerformanceObserver "longtask", > 50 ms) of each phase.
//   QUEUE (queue length, default 10000; also the catalogue size), STEPS (scroll steps, default 150),
//   GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview).
// Budget: no task over 50 ms.
import { loadavg } from 'node:os';
import { launchChromium, startServers } from './lib/client-servers.mjs';
import { installLongTaskObserver, takeLongTasks } from './lib/longtasks.mjs';

const QUEUE = Number(process.env.QUEUE ?? 10000);
const STEPS = Number(process.env.STEPS ?? 150);
const BUDGET_MS = 50;

const { appUrl, via, token } = await startServers({ tracks: QUEUE });
const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
await installLongTaskObserver(context);
const ids = Array.from({ length: QUEUE }, (_, i) => `trk-${String(i + 1).padStart(6, '0')}`);
const middle = Math.floor(QUEUE / 2);
await context.addInitScript(
  ({ t, ids, middle }) => {
    if (sessionStorage.getItem('bench-queue-set')) return;
    sessionStorage.setItem('bench-queue-set', '1');
    localStorage.setItem('tunebarn.auth-token', t);
    localStorage.setItem('tunebarn.ui-preferences.v1', JSON.stringify({ defaultLandingPage: 'library' }));
    localStorage.setItem('tunebarn.queue', JSON.stringify({ trackIds: ids, currentIndex: middle }));
    localStorage.setItem('tunebarn.playback-resume', JSON.stringify({ trackId: ids[middle], position: 0 }));
  },
  { t: token, ids, middle },
);
const page = await context.newPage();
await page.goto(appUrl);
// The restored track shows in the player bar once the queue and its track are back.
await page.locator('button[aria-label="打开完整播放页"]').waitFor({ timeout: 60_000 });
await page.waitForFunction(() => !!document.querySelector('.music-audio-host audio')?.getAttribute('src'), null, { timeout: 60_000 });

// The page opens the browser's audio output on its first gesture (a synchronous `new AudioContext()`
// of 150-250 ms in headless Chromium): make that gesture before the measured phase, which is the pane's.
await page.keyboard.press('Shift');
await page.waitForTimeout(500);
const load = loadavg()[0];
await takeLongTasks(page);
await page.locator('button[aria-label="打开完整播放页"]').click();
await page.getByRole('button', { name: /播放队列/ }).last().click();
const list = page.locator('.music-player-queue__list');
await list.waitFor({ timeout: 30_000 });
// Filled: the pane looks up 2000 entries around the current one, 200 at a time.
const expected = Math.min(2000, QUEUE);
let count = 0;
for (let still = 0, waited = 0; count < expected && still < 20 && waited < 120_000; waited += 250) {
  await page.waitForTimeout(250);
  const now = await page.evaluate(() => Number(/共 (\d+) 首/.exec(document.querySelector('.music-player-queue__header')?.textContent ?? '')?.[1] ?? 0));
  still = now === count ? still + 1 : 0;
  count = now;
}
const openTasks = await takeLongTasks(page);
const rendered = await list.locator('li').count();

await page.evaluate(async (steps) => {
  // The scroller: the list itself in the earlier, unwindowed pane.
  const el = document.querySelector('.music-player-queue__scroller') ?? document.querySelector('.music-player-queue__list');
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const max = el.scrollHeight - el.clientHeight;
  for (let i = 1; i <= steps; i++) {
    el.scrollTop = (max * i) / steps;
    await frame();
  }
  for (let i = steps; i >= 0; i -= 10) {
    el.scrollTop = (max * i) / steps;
    await frame();
  }
}, STEPS);
await page.waitForTimeout(200);
const scrollTasks = await takeLongTasks(page);

const longest = (xs) => (xs.length ? Math.max(...xs) : 0);
console.log(`client queue benchmark (${QUEUE}-entry queue, via ${via}, load average ${load.toFixed(2)} -> ${loadavg()[0].toFixed(2)})`);
console.log(`queue pane: ${count} entries listed, ${rendered} rows rendered`);
console.log(`open + fill: longest task ${longest(openTasks).toFixed(0)} ms (${openTasks.length} over 50 ms)`);
console.log(`scroll (${STEPS} steps down, ${Math.ceil(STEPS / 10) + 1} up): longest task ${longest(scrollTasks).toFixed(0)} ms (${scrollTasks.length} over 50 ms)`);
const worst = Math.max(longest(openTasks), longest(scrollTasks));
console.log(worst > BUDGET_MS ? `OVER BUDGET: ${worst.toFixed(0)} ms > ${BUDGET_MS} ms` : `within budget (${BUDGET_MS} ms)`);
await browser.close();
process.exit(0);
