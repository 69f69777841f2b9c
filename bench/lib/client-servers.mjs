// Shared by the client benchmarks: a stand-in with a catalogue, the gateway (or a preview
// server in its place) in front of it, a session token and headless Chromium.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const web = join(repo, 'web');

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

// The stand-in and the gateway play the NAS, which is not the machine the browser runs on: at a
// lower priority they stop taking the browser's CPU while it renders (their own time counts as
// server time). BENCH_NO_NICE=1 runs them at normal priority.
function start(cmd, args, env = {}) {
  const [file, argv] = process.env.BENCH_NO_NICE ? [cmd, args] : ['nice', ['-n', '10', cmd, ...args]];
  const child = spawn(file, argv, { cwd: web, env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'inherit'] });
  children.push(child);
  return child;
}

/** Starts the servers; resolves to { standinUrl, appUrl, via, token }. */
export async function startServers({ tracks }) {
  const standinPort = await freePort();
  const standinUrl = `http://127.0.0.1:${standinPort}`;
  const standin = start(join(web, 'node_modules/.bin/tsx'), [join(repo, 'standin/src/main.ts'), '--port', String(standinPort), '--tracks', String(tracks), '--accounts', 'admin']);
  // Generating a large catalogue at low priority on a busy machine can take minutes.
  await waitFor(`${standinUrl}/healthz`, standin, 'stand-in', 300_000);

  // A client built into E2E_DIST_DIR is not the one inside a gateway build: preview it instead.
  const gateway = process.env.E2E_DIST_DIR ? undefined : [process.env.GATEWAY, process.env.FNOS_GATEWAY_BIN, join(repo, 'build/release/gateway/fnos-gateway')].find((p) => p && existsSync(p));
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
    if (!existsSync(join(process.env.E2E_DIST_DIR ? resolve(web, process.env.E2E_DIST_DIR) : join(web, 'dist'), 'index.html'))) throw new Error('build the client first (npm run build in web/)');
    const pv = start(join(web, 'node_modules/.bin/vite'), ['preview', '-c', 'e2e/preview.config.ts', '--host', '127.0.0.1', '--port', String(appPort), '--strictPort', '--bypass-lock'], {
      E2E_STANDIN_URL: standinUrl,
    });
    await waitFor(`http://127.0.0.1:${appPort}/app/tunebarn/`, pv, 'preview');
  }
  const login = await fetch(`${standinUrl}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: 'admin', password: 'admin123' }),
  });
  const { token } = await login.json();
  return { standinUrl, appUrl: `http://127.0.0.1:${appPort}/app/tunebarn/`, via, token };
}

export async function launchChromium(args = []) {
  const { chromium } = await import(join(web, 'node_modules/playwright-core/index.mjs'));
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', ...args],
  });
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

/**
 * A signed-in page on the library view, 100 tracks a page; resolves to { context, page }.
 * `before(context)` runs before the page opens (e.g. installLongTaskObserver from ./longtasks.mjs).
 */
export async function openLibrary(browser, appUrl, token, { before } = {}) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  if (before) await before(context);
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
  return { context, page };
}
