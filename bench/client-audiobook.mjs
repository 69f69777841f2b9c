#!/usr/bin/env node
// The audiobook screens in headless Chromium, over a book of 3,000 chapters: open its detail page,
// page through its chapter list (and change the page size), start it and open the full player's
// chapter tab, scroll that list end to end, and scrub the chapter slider with the keyboard. Prints
// the longest main-thread task (PerformanceObserver "longtask") of each phase. Then switches books
// N times (a book's "继续播放" to the audio element's `playing`) and chapters N times (a chapter
// row to `playing`), printing the medians, comparable with bench/client-player.mjs. Beside each
// phase's long tasks it prints the most CPU time one main-thread task took (load-independent).
//   N (switches measured, default 10), TRACKS (catalogue size, default 300),
//   BENCH_NO_BLUR=1 (no blur), GATEWAY / FNOS_GATEWAY_BIN (else build/release, else vite preview; E2E_DIST_DIR picks its build).
// Budget: no task over 50 ms in the long-book phases.
import { loadavg } from 'node:os';
import { launchChromium, median, startServers } from './lib/client-servers.mjs';
import { installLongTaskObserver, takeLongestTask, takeLongTasks, taskCpuTracer } from './lib/longtasks.mjs';

const N = Number(process.env.N ?? 10);
const TRACKS = Number(process.env.TRACKS ?? 300);
const BUDGET_MS = 50;
const LONG_TITLE = '万古长夜';

const { appUrl, via, token, standinUrl } = await startServers({ tracks: TRACKS });
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
await installLongTaskObserver(context);
await context.addInitScript((t) => {
  localStorage.setItem('tunebarn.auth-token', t);
  localStorage.setItem('tunebarn.appMode', 'audiobook');
  localStorage.setItem('tunebarn.audiobook.view', 'shelf');
  // Room for every request of the run: the switches read their progress answers from it.
  performance.setResourceTimingBufferSize(100_000);
}, token);
const page = await context.newPage();
await page.goto(appUrl);
await page.getByRole('heading', { name: '我的书架' }).waitFor({ timeout: 60_000 });
// BENCH_NO_BLUR=1 shows how much of the time goes to software-rendered blur.
if (process.env.BENCH_NO_BLUR) await page.addStyleTag({ content: '*, *::before, *::after { backdrop-filter: none !important; filter: none !important; }' });
// The first gesture opens the audio output (a long synchronous task in headless Chromium).
await page.keyboard.press('Shift');
await page.waitForTimeout(500);

// On a loaded machine a task's wall time is mostly waiting for a core: "cpu" is the most CPU time
// one task of the page's main thread took (thread time of the trace's RunTask events).
const cdp = await context.newCDPSession(page);
const tracer = taskCpuTracer(cdp);
async function mostTaskCpu(run) {
  await tracer.start();
  await run();
  return tracer.stop();
}

const phases = [];
async function phase(name, run) {
  await takeLongTasks(page);
  const cpu = await mostTaskCpu(async () => {
    await run();
    await page.waitForTimeout(300);
  });
  const { longest, count } = await takeLongestTask(page);
  phases.push({ name, worst: longest, count, cpu });
}

const load = loadavg()[0];
await phase('open the 3,000-chapter book', async () => {
  await page.getByRole('button', { name: LONG_TITLE, exact: true }).click();
  await page.getByText(/显示 1-50 \/ 3000 章/).waitFor({ timeout: 60_000 });
});
await phase('page through its chapters (20 pages, size 100)', async () => {
  for (let i = 0; i < 20; i++) await page.getByRole('button', { name: '下一页' }).click();
  await page.locator('.chapter-pager select').selectOption('100');
  await page.getByText(/第 1 \/ 30 页/).waitFor();
});
await phase('start it and open the chapter tab', async () => {
  await page.getByRole('button', { name: '继续播放' }).click();
  const full = page.getByRole('dialog', { name: '有声书播放器专属界面' });
  await full.waitFor();
  await page.waitForFunction(() => !document.querySelector('.audiobook-audio-host audio')?.paused, null, { timeout: 30_000 });
  await full.getByRole('button', { name: '章节列表', exact: true }).click();
  await page.locator('.book-chapter-list').waitFor();
});
let rendered = 0;
await phase('scroll the chapter tab end to end', async () => {
  rendered = await page.evaluate(async () => {
    const el = document.querySelector('.book-chapter-scroll');
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const max = el.scrollHeight - el.clientHeight;
    let most = 0;
    for (let i = 1; i <= 100; i++) {
      el.scrollTop = (max * i) / 100;
      await frame();
      most = Math.max(most, el.querySelectorAll('li').length);
    }
    for (let i = 100; i >= 0; i -= 10) {
      el.scrollTop = (max * i) / 100;
      await frame();
    }
    return most;
  });
});
await phase('scrub the chapter slider (20 key steps, 5 drags)', async () => {
  const slider = page.getByRole('slider', { name: '章节播放进度' });
  await slider.focus();
  for (let i = 0; i < 10; i++) await slider.press('ArrowRight');
  for (let i = 0; i < 10; i++) await slider.press('ArrowLeft');
  const box = await slider.boundingBox();
  for (let i = 1; i <= 5; i++) {
    await page.mouse.move(box.x + 4, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + (box.width * i) / 6, box.y + box.height / 2, { steps: 8 });
    await page.mouse.up();
  }
});

// In the page: press `selector`'s element, resolve on the next `playing` of the audiobook element
// with { total, loadstart, progress }: ms from the press to `playing`, to the element's `loadstart`
// (its source set), and to the end of the progress answer read after the press (0 when none).
const toPlaying = (selector, index) =>
  page.evaluate(
    ({ selector, index }) =>
      new Promise((done, fail) => {
        const audio = document.querySelector('.audiobook-audio-host audio');
        const button = document.querySelectorAll(selector)[index];
        if (!audio || !button) return fail(new Error(`no audio element or ${selector} ${index}`));
        const limit = setTimeout(() => fail(new Error(`${selector} ${index} never started playing`)), 30_000);
        const t0 = performance.now();
        let loadstart = 0;
        audio.addEventListener('loadstart', () => (loadstart = performance.now() - t0), { once: true });
        // When the element's other events came first after the press (ms; absent when none came).
        const events = {};
        const seen = (e) => (events[e.type] ??= performance.now() - t0);
        const kinds = ['loadedmetadata', 'seeking', 'seeked', 'play', 'canplay'];
        for (const k of kinds) audio.addEventListener(k, seen);
        audio.addEventListener(
          'playing',
          () => {
            clearTimeout(limit);
            for (const k of kinds) audio.removeEventListener(k, seen);
            // The first progress request after the press is the page's read; saves (PUT) follow it.
            const [read] = performance
              .getEntriesByType('resource')
              .filter((e) => e.startTime >= t0 && /\/progress(\?|$)/.test(e.name) && e.initiatorType === 'fetch')
              .sort((a, b) => a.startTime - b.startTime);
            const progress = read ? read.responseEnd - t0 : 0;
            done({ total: performance.now() - t0, loadstart, progress, events });
          },
          { once: true },
        );
        button.click();
      }),
    { selector, index },
  );

const chapterSteps = [];
for (let i = 1; i <= N; i++) {
  await page.locator('.book-chapter-scroll').evaluate((el) => (el.scrollTop = 0));
  await page.waitForTimeout(100);
  chapterSteps.push(await toPlaying('.book-chapter-row', i + 2));
}
const chapterTimes = chapterSteps.map((c) => c.total);

// Other (standalone) books: their detail pages, then "继续播放" to `playing`.
const entries = (await (await fetch(`${standinUrl}/api/v1/books`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}` } })).json()).books;
const others = entries.filter((e) => e.series.length === 0 && e.book.title !== LONG_TITLE);
const titles = others.map((e) => e.book.title);
await page.keyboard.press('Escape');
const bookSteps = [];
for (let i = 0; i < Math.min(N, titles.length); i++) {
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /继续收听/ }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /书架/ }).click();
  await page.getByRole('button', { name: titles[i], exact: true }).click();
  await page.getByRole('button', { name: '继续播放' }).waitFor();
  // The page has read the book's progress before the press, as a reader's page has.
  await page.waitForFunction(
    (id) => performance.getEntriesByType('resource').some((e) => e.name.includes(`/me/books/${encodeURIComponent(id)}/progress`) && e.responseEnd > 0),
    others[i].book.id,
  );
  bookSteps.push(await toPlaying('.book-detail__actions .btn--primary', 0));
  await page.keyboard.press('Escape');
}

console.log(`client audiobook benchmark (${TRACKS} tracks, ${entries.length} books, via ${via}, load average ${load.toFixed(2)} -> ${loadavg()[0].toFixed(2)})`);
for (const p of phases) console.log(`${p.name}: longest task ${p.worst.toFixed(0)} ms (${p.count} over 50 ms; cpu ${p.cpu.toFixed(0)} ms)`);
console.log(`chapter tab: at most ${rendered} rows rendered of 3000`);
console.log(`chapter row -> playing: ${median(chapterTimes).toFixed(1)} ms median, ${Math.min(...chapterTimes).toFixed(1)}-${Math.max(...chapterTimes).toFixed(1)} ms range (${chapterTimes.length})`);
const bookTimes = bookSteps.map((b) => b.total);
console.log(`book "继续播放" -> playing: ${median(bookTimes).toFixed(1)} ms median, ${Math.min(...bookTimes).toFixed(1)}-${Math.max(...bookTimes).toFixed(1)} ms range (${bookTimes.length})`);
console.log(`  of which: source set (loadstart) ${median(bookSteps.map((b) => b.loadstart)).toFixed(1)} ms median; progress answer read ${median(bookSteps.map((b) => b.progress)).toFixed(1)} ms median`);
const eventLine = (steps) =>
  ['loadedmetadata', 'seeking', 'seeked', 'play', 'canplay']
    .map((k) => {
      const ts = steps.map((b) => b.events[k]).filter((t) => t !== undefined);
      return ts.length ? `${k} ${median(ts).toFixed(0)}` : null;
    })
    .filter(Boolean)
    .join(', ');
console.log(`  element events (ms after the press, medians): ${eventLine(bookSteps)}`);
console.log(`chapter row element events: ${eventLine(chapterSteps)}`);
const worst = Math.max(...phases.map((p) => p.worst));
console.log(worst > BUDGET_MS ? `OVER BUDGET: ${worst.toFixed(0)} ms > ${BUDGET_MS} ms` : `within budget (${BUDGET_MS} ms)`);
await browser.close();
process.exit(0);
