#!/usr/bin/env node
// Play to first sound in headless Chromium: press a row's play button in the library and wait
// for the audio element's `playing` event. Prints the median over N rows (each a new track), and
// how much of it passes before the stream request leaves the page (the client's own waiting).
//   N (rows measured, default 20), TRACKS (catalogue size, default 2000),
//   GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview).
import { loadavg } from 'node:os';
import { launchChromium, openLibrary, median, startServers } from './lib/client-servers.mjs';

const N = Number(process.env.N ?? 20);
const TRACKS = Number(process.env.TRACKS ?? 2000);

const { appUrl, via, token } = await startServers({ tracks: TRACKS });
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
const { page } = await openLibrary(browser, appUrl, token);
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
        performance.clearResourceTimings();
        const t0 = performance.now();
        audio.addEventListener(
          'playing',
          () => {
            clearTimeout(limit);
            audio.removeEventListener('error', onError);
            const total = performance.now() - t0;
            // The stream's timing entry appears once its download has finished.
            const started = Date.now();
            const look = () => {
              const stream = performance.getEntriesByType('resource').find((e) => e.name.includes('/stream'));
              if (stream || Date.now() - started > 5000) done({ total, request: stream ? stream.startTime - t0 : NaN });
              else setTimeout(look, 50);
            };
            look();
          },
          { once: true },
        );
        button.click();
      }),
    index,
  );

// The first press also loads the player's code paths; it is reported apart.
const load = loadavg()[0];
const first = (await measure(0)).total;
const runs = [];
for (let i = 1; i <= N; i++) runs.push(await measure(i));
const times = runs.map((r) => r.total);

console.log(`client player benchmark (${TRACKS} tracks, via ${via}, ${N} rows, load average ${load.toFixed(2)} -> ${loadavg()[0].toFixed(2)})`);
console.log(`first press -> playing: ${first.toFixed(1)} ms`);
console.log(`row play -> playing:    ${median(times).toFixed(1)} ms median, ${Math.min(...times).toFixed(1)}-${Math.max(...times).toFixed(1)} ms range`);
console.log(`row play -> stream request sent: ${median(runs.map((r) => r.request).filter(Number.isFinite)).toFixed(1)} ms median`);
await browser.close();
process.exit(0);
