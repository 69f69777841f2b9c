#!/usr/bin/env node
// Play to first sound in headless Chromium: press a row's play button in the library and wait
// for the audio element's `playing` event. Prints the median over N rows (each a new track).
//   N (rows measured, default 20), TRACKS (catalogue size, default 2000),
//   GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview).
import { launchChromium, median, startServers } from './lib/client-servers.mjs';

const N = Number(process.env.N ?? 20);
const TRACKS = Number(process.env.TRACKS ?? 2000);

const { appUrl, via, token } = await startServers({ tracks: TRACKS });
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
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
const rows = page.locator('.library-section button[aria-label^="播放 "]');
await rows.first().waitFor({ timeout: 60_000 });
const count = await rows.count();
if (count < N) throw new Error(`only ${count} rows on the first page`);

// In the page: press the row's play button, resolve on the next `playing` of the audio element.
const measure = (index) =>
  page.evaluate(
    (index) =>
      new Promise((done, fail) => {
        const audio = document.querySelector('.music-audio-host audio') ?? document.querySelector('audio');
        const button = document.querySelectorAll('.library-section button[aria-label^="播放 "]')[index];
        if (!audio || !button) return fail(new Error(`no audio element or row ${index}`));
        const limit = setTimeout(() => fail(new Error(`row ${index} never started playing`)), 30_000);
        const onError = () => {
          clearTimeout(limit);
          fail(new Error(`row ${index}: media error ${audio.error?.code}`));
        };
        audio.addEventListener('error', onError, { once: true });
        const t0 = performance.now();
        audio.addEventListener(
          'playing',
          () => {
            clearTimeout(limit);
            audio.removeEventListener('error', onError);
            done(performance.now() - t0);
          },
          { once: true },
        );
        button.click();
      }),
    index,
  );

// The first press also loads the player's code paths; it is reported apart.
const first = await measure(0);
const times = [];
for (let i = 1; i <= N; i++) times.push(await measure(i));

console.log(`client player benchmark (${TRACKS} tracks, via ${via}, ${N} rows)`);
console.log(`first press -> playing: ${first.toFixed(1)} ms`);
console.log(`row play -> playing:    ${median(times).toFixed(1)} ms median, ${Math.min(...times).toFixed(1)}-${Math.max(...times).toFixed(1)} ms range`);
await browser.close();
process.exit(0);
