// Starts the stand-in upstream and the gateway (or, without a gateway build,
// a preview server that plays its part) for one browser test run.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const WEB_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const REPO_DIR = resolve(WEB_DIR, '..');

export function freePort(): Promise<number> {
  return new Promise((ok, fail) => {
    const srv = createServer();
    srv.once('error', fail);
    srv.listen(0, '127.0.0.1', () => {
      const addr = srv.address();
      const port = typeof addr === 'object' && addr ? addr.port : 0;
      srv.close(() => ok(port));
    });
  });
}

// A ceiling, not an expectation: on a loaded shared machine tsx alone can take half a minute to
// start the stand-in, and a worker that gives up fails every test of its files at once.
async function waitFor(url: string, child: ChildProcess, what: string, limitMs = 90_000): Promise<void> {
  const until = Date.now() + limitMs;
  let exited = false;
  child.once('exit', () => (exited = true));
  for (;;) {
    if (exited) throw new Error(`${what} exited before it answered ${url}`);
    try {
      const res = await fetch(url);
      await res.arrayBuffer();
      return;
    } catch {
      // not listening yet
    }
    if (Date.now() > until) throw new Error(`${what} did not answer ${url} within ${limitMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export function findGateway(): string | null {
  // E2E_PREVIEW: the client under test is the one just built, served by the preview server.
  if (process.env.E2E_PREVIEW) return null;
  const candidates = [
    process.env.FNOS_GATEWAY_BIN,
    join(REPO_DIR, 'build/release/gateway/fnos-gateway'),
    join(REPO_DIR, 'build/test/gateway/fnos-gateway'),
  ].filter((p): p is string => !!p);
  return candidates.find((p) => existsSync(p)) ?? null;
}

function pipeOutput(child: ChildProcess, tag: string) {
  // Keep quiet unless asked: the logs only matter when something fails.
  if (!process.env.E2E_VERBOSE) return;
  child.stdout?.on('data', (d) => process.stdout.write(`[${tag}] ${d}`));
  child.stderr?.on('data', (d) => process.stderr.write(`[${tag}] ${d}`));
}

export interface RunningServers {
  appUrl: string;
  standinUrl: string;
  via: 'gateway' | 'preview';
  stop(): Promise<void>;
}

export async function startServers(): Promise<RunningServers> {
  const standinPort = await freePort();
  const standinUrl = `http://127.0.0.1:${standinPort}`;
  const tsx = join(WEB_DIR, 'node_modules/.bin/tsx');
  const standin = spawn(tsx, [join(REPO_DIR, 'standin/src/main.ts'), '--port', String(standinPort)], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  pipeOutput(standin, 'standin');
  const children: ChildProcess[] = [standin];
  const cleanups: (() => void)[] = [];
  const stop = async () => {
    for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
    await Promise.all(children.map((c) => (c.exitCode !== null ? null : new Promise((r) => c.once('exit', r)))));
    cleanups.forEach((f) => f());
  };

  try {
    await waitFor(`${standinUrl}/healthz`, standin, 'stand-in');
    const lanPort = await freePort();
    const gateway = findGateway();
    let via: RunningServers['via'];
    if (gateway) {
      const dir = mkdtempSync(join(tmpdir(), 'tunebarn-e2e-'));
      cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
      const gw = spawn(gateway, [], {
        stdio: ['ignore', 'pipe', 'pipe'],
        env: {
          ...process.env,
          FNOS_SOCKET_PATH: join(dir, 'gateway.sock'),
          FNOS_UPSTREAM_URL: standinUrl,
          FNOS_LISTEN_ADDR: `127.0.0.1:${lanPort}`,
        },
      });
      pipeOutput(gw, 'gateway');
      children.push(gw);
      via = 'gateway';
      await waitFor(`http://127.0.0.1:${lanPort}/app/tunebarn/`, gw, 'gateway');
    } else {
      const vite = join(WEB_DIR, 'node_modules/.bin/vite');
      const preview = spawn(vite, ['preview', '--config', join(WEB_DIR, 'e2e/preview.config.ts'), '--port', String(lanPort), '--strictPort', '--bypass-lock', '--host', '127.0.0.1'], {
        cwd: WEB_DIR,
        stdio: ['ignore', 'pipe', 'pipe'],
        env: { ...process.env, E2E_STANDIN_URL: standinUrl },
      });
      pipeOutput(preview, 'preview');
      children.push(preview);
      via = 'preview';
      await waitFor(`http://127.0.0.1:${lanPort}/app/tunebarn/`, preview, 'preview server');
    }
    return { appUrl: `http://127.0.0.1:${lanPort}/app/tunebarn/`, standinUrl, via, stop };
  } catch (err) {
    await stop();
    throw err;
  }
}
