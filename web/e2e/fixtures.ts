// The browser-test fixture: a fresh stand-in state and a fresh browser context per test.
import { expect, test as base, type Page } from '@playwright/test';
import { STORAGE_KEYS } from '../src/frame/storage';
import { startServers, type RunningServers } from './servers';

export interface Standin {
  url: string;
  reset(options?: { accounts?: 'none' | 'admin'; tracks?: number; seed?: number }): Promise<void>;
  control(path: string, body?: unknown, method?: string): Promise<unknown>;
}

export const ADMIN = { username: 'admin', password: 'admin123' };
export const MEMBER = { username: 'listener', password: 'listener123' };
export const NEWBIE = { username: 'newbie', password: '580417' };

function env(name: string): string {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set: run the browser tests through e2e/run.mjs or playwright.config.ts`);
  return v;
}

export const test = base.extend<{ standin: Standin; appUrl: string }, { servers: RunningServers }>({
  // One stand-in and one gateway per worker: workers run side by side without sharing state.
  // The addresses also go into this worker's environment, for helpers that take no fixture.
  servers: [
    async ({}, use) => {
      const servers = await startServers();
      process.env.E2E_APP_URL = servers.appUrl;
      process.env.E2E_STANDIN_URL = servers.standinUrl;
      try {
        await use(servers);
      } finally {
        await servers.stop();
      }
    },
    { scope: 'worker', auto: true, timeout: 240_000 },
  ],
  appUrl: async ({ servers }, use) => use(servers.appUrl),
  // Automatic, so that every test starts from the seeded state even when it never names the stand-in.
  standin: [
    async ({ servers }, use) => {
    const url = servers.standinUrl;
    const control = async (path: string, body?: unknown, method = 'POST') => {
      const res = await fetch(url + path, {
        method,
        headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      if (!res.ok) throw new Error(`stand-in ${path}: HTTP ${res.status} ${await res.text()}`);
      return res.json() as Promise<unknown>;
    };
    const reset: Standin['reset'] = async (options = {}) => {
      await control('/__standin/reset', { accounts: 'admin', ...options });
    };
    await reset();
    await use({ url, reset, control });
    },
    { auto: true },
  ],
});

export { expect };

/** The client's address for this run (also given to every test as the `appUrl` fixture). */
export function appAddress(): string {
  return env('E2E_APP_URL');
}

/** Opens the client and waits for the login screen. */
export async function openLogin(page: Page, appUrl: string = appAddress()): Promise<void> {
  await page.goto(appUrl);
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
}

export async function signIn(page: Page, appUrl: string = appAddress(), who: { username: string; password: string } = ADMIN): Promise<void> {
  await openLogin(page, appUrl);
  await page.getByPlaceholder('请输入用户名').fill(who.username);
  await page.getByPlaceholder('请输入密码').fill(who.password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
}

/** Signs in as the stand-in's administrator through the login form and waits for the shell. */
export async function signInThroughForm(page: Page, appUrl: string = appAddress()): Promise<void> {
  await signIn(page, appUrl, ADMIN);
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
}

/** A session token for `who`, from the sign-in endpoint behind the client's own address. */
export async function sessionToken(appUrl: string = appAddress(), who: { username: string; password: string } = ADMIN): Promise<string> {
  const res = await fetch(new URL('api/v1/auth/login', appUrl), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(who),
  });
  if (!res.ok) throw new Error(`sign-in of ${who.username}: HTTP ${res.status} ${await res.text()}`);
  const { token } = (await res.json()) as { token?: unknown };
  if (typeof token !== 'string' || !token) throw new Error(`sign-in of ${who.username}: no token in the answer`);
  return token;
}

/**
 * Opens the client as the stand-in's administrator, already signed in, and waits for the shell.
 * The token goes where the client keeps it, for the first load only: a later reload finds what the
 * page itself left there. Tests about signing in use signInThroughForm.
 */
export async function signInAsAdmin(page: Page, appUrl: string = appAddress()): Promise<void> {
  const token = await sessionToken(appUrl, ADMIN);
  const seed = await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [STORAGE_KEYS.token, token] as const);
  try {
    await page.goto(appUrl);
  } finally {
    await seed.dispose();
  }
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
}

/** Reads the stand-in directly as the administrator; null when it answers with an error status. */
export async function readAsAdminOrNull<T>(standin: Standin, path: string): Promise<T | null> {
  const login = await fetch(`${standin.url}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(ADMIN),
  });
  const { token } = (await login.json()) as { token: string };
  const res = await fetch(`${standin.url}${path}`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}` } });
  return res.ok ? ((await res.json()) as T) : null;
}

/** Like readAsAdminOrNull, for answers a test cannot do without. */
export async function readAsAdmin<T>(standin: Standin, path: string): Promise<T> {
  const answer = await readAsAdminOrNull<T>(standin, path);
  if (answer === null) throw new Error(`stand-in ${path}: error status`);
  return answer;
}
