// The platform's road: nginx in front of the gateway's Unix socket, adding the X-Trim-* identity
// headers, started by the same script as `PLATFORM=1 make run`. The fnOS sign-in must get
// through it to a signed-in library.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ADMIN, expect, test, type Standin } from './fixtures';
import { findGateway, freePort, REPO_DIR } from './servers';

const PLATFORM = join(REPO_DIR, 'scripts/platform');
const FNOS_USER = { id: '1000', name: 'nasuser' };

let platformUrl = '';
const children: ChildProcess[] = [];
const dirs: string[] = [];

function start(args: string[], env: Record<string, string>): ChildProcess {
  const child = spawn(PLATFORM, args, {
    env: { ...process.env, ...env },
    stdio: ['ignore', process.env.E2E_VERBOSE ? 'inherit' : 'ignore', process.env.E2E_VERBOSE ? 'inherit' : 'ignore'],
  });
  children.push(child);
  return child;
}

// Ready when the shell comes back through nginx and the socket: a 502 from nginx is not ready.
async function waitForShell(url: string, watched: ChildProcess[], limitMs = 30_000): Promise<void> {
  const until = Date.now() + limitMs;
  let last = 'no answer';
  for (;;) {
    const gone = watched.find((c) => c.exitCode !== null || c.signalCode !== null);
    if (gone) throw new Error(`${gone.spawnargs.slice(1, 3).join(' ')} exited before ${url} answered (last: ${last})`);
    try {
      const res = await fetch(url);
      await res.arrayBuffer();
      if (res.ok) return;
      last = `HTTP ${res.status}`;
    } catch (err) {
      last = String(err);
    }
    if (Date.now() > until) throw new Error(`${url} did not answer within ${limitMs} ms (last: ${last}); see ${dirs.join(', ')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test.beforeAll(async () => {
  const gateway = findGateway();
  test.skip(!gateway, 'the platform talks to the gateway over its Unix socket: needs a gateway build, not the preview server');
  const sockdir = execFileSync(PLATFORM, ['socket-dir'], { encoding: 'utf8' }).trim();
  const rundir = mkdtempSync(join(tmpdir(), 'tunebarn-e2e-nginx-'));
  dirs.push(sockdir, rundir);
  const socket = join(sockdir, 'gateway.sock');
  const port = await freePort();
  const gw = start(['app', gateway!], { FNOS_SOCKET_PATH: socket, FNOS_UPSTREAM_URL: process.env.E2E_STANDIN_URL ?? '' });
  const nginx = start(['nginx', String(port), socket, rundir], {
    TRIM_USERID: FNOS_USER.id,
    TRIM_USERNAME: FNOS_USER.name,
    TRIM_ISADMIN: '1',
  });
  platformUrl = `http://127.0.0.1:${port}/app/tunebarn/`;
  await waitForShell(platformUrl, [gw, nginx]);
});

test.afterAll(async () => {
  for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGTERM');
  await Promise.all(children.map((c) => (c.exitCode !== null || c.signalCode !== null ? null : new Promise((r) => c.once('exit', r)))));
  for (const d of dirs) rmSync(d, { recursive: true, force: true });
});

// Binds the stand-in's administrator to the platform user, as the account settings would.
async function bindAdminToPlatformUser(standin: Standin): Promise<void> {
  const login = await fetch(`${standin.url}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(ADMIN),
  });
  const { token } = (await login.json()) as { token: string };
  const bind = await fetch(`${standin.url}/api/v1/auth/fnos/bind`, {
    method: 'POST',
    headers: { 'X-Tunebarn-Token': `Bearer ${token}`, 'X-Tunebarn-Fnos-Userid': FNOS_USER.id, 'X-Tunebarn-Fnos-Isadmin': '1' },
  });
  expect(bind.status).toBe(200);
}

test('a bound platform user is signed in by itself and reaches the library', async ({ page, standin }) => {
  await bindAdminToPlatformUser(standin);
  await page.goto(platformUrl);
  const nav = page.getByRole('navigation', { name: '主导航' });
  await expect(nav).toBeVisible();
  await nav.getByRole('button', { name: /曲目/ }).click();
  await expect(page.getByRole('heading', { name: '全部音乐' })).toBeVisible();
  await expect(page.locator('.library-pager__summary')).toHaveText('第 1 / 3 页 · 显示 1-100 / 300 首');
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toHaveCount(0);
});

test('the first administrator registers with the platform account', async ({ page, standin }) => {
  await standin.control('/__standin/reset', { accounts: 'none', onboarding: true });
  await page.goto(platformUrl);
  await page.getByRole('button', { name: '使用飞牛账号注册管理员' }).click();
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  const store = (await standin.control('/__standin/store', undefined, 'GET')) as { users: { username: string; role: string; fnos_uid: string | null }[] };
  expect(store.users).toEqual([expect.objectContaining({ username: FNOS_USER.name, role: 'admin', fnos_uid: FNOS_USER.id })]);
});
