import type { Page } from '@playwright/test';
import { ADMIN, expect, readAsAdmin, signInAsAdmin, test, type Standin } from './fixtures';

interface LoggedRequest {
  method: string;
  path: string;
  query: Record<string, string>;
}

// Shared machines run these slowly; a ceiling, not a target.
test.describe.configure({ timeout: 240_000 });

async function openLibrary(page: Page, appUrl: string) {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await expect(page.locator('.library-pager__summary')).toContainText('第 1 /');
}

async function asAdmin(standin: Standin, method: string, path: string): Promise<void> {
  const login = await fetch(`${standin.url}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(ADMIN),
  });
  const { token } = (await login.json()) as { token: string };
  const res = await fetch(`${standin.url}${path}`, { method, headers: { 'X-Tunebarn-Token': `Bearer ${token}` } });
  if (!res.ok) throw new Error(`${method} ${path}: HTTP ${res.status}`);
}

/** Page requests of the track list (not its ids, initials or stats) since the log was emptied. */
async function pageRequests(standin: Standin): Promise<number> {
  const { requests } = (await standin.control('/__standin/requests?path=/api/v1/tracks', undefined, 'GET')) as { requests: LoggedRequest[] };
  return requests.filter((r) => r.method === 'GET' && r.path === '/api/v1/tracks' && r.query.offset !== undefined).length;
}

async function eventClients(standin: Standin): Promise<number> {
  return ((await standin.control('/__standin/store', undefined, 'GET')) as { event_clients: number }).event_clients;
}

test('a burst of library events refreshes the page once', async ({ page, appUrl, standin }) => {
  await openLibrary(page, appUrl);
  await expect.poll(() => eventClients(standin)).toBeGreaterThan(0);
  await standin.control('/__standin/requests', undefined, 'DELETE');
  await Promise.all(Array.from({ length: 10 }, () => standin.control('/__standin/events', { event: 'library.updated' })));
  await expect.poll(() => pageRequests(standin)).toBe(1);
  // Give a second, wrongly uncoalesced refresh the time to show up.
  await page.waitForTimeout(1500);
  expect(await pageRequests(standin)).toBe(1);
});

test('a selected library removed on the server falls back to every library', async ({ page, appUrl, standin }) => {
  const { libraries } = await readAsAdmin<{ libraries: Array<{ id: string; name: string; kind?: string }> }>(standin, '/api/v1/libraries');
  // The seeded state has two music libraries: the other one keeps the list from being empty.
  const chosen = libraries.filter((l) => l.kind !== 'audiobook')[0]!;
  await openLibrary(page, appUrl);
  await page.getByLabel('当前曲库').selectOption(chosen.id);
  await expect.poll(() => page.evaluate(() => localStorage.getItem('tunebarn.currentLibraryId'))).toBe(chosen.id);
  await expect.poll(() => eventClients(standin)).toBeGreaterThan(0);
  await asAdmin(standin, 'DELETE', `/api/v1/admin/libraries/${encodeURIComponent(chosen.id)}`);
  await expect(page.getByLabel('当前曲库')).toHaveValue('all');
  await expect.poll(() => page.evaluate(() => localStorage.getItem('tunebarn.currentLibraryId'))).toBe('all');
});

test('the player queue button opens the queue section and the section bar leads back', async ({ page, appUrl }) => {
  await openLibrary(page, appUrl);
  const sections = page.getByRole('navigation', { name: '曲库分区' });
  await expect(sections.getByRole('button')).toHaveText(['全部音乐', '我的收藏', '歌单', '专辑', '艺术家', '播放队列', '按目录浏览']);
  const first = page.locator('.track-table').first().locator('tbody tr.track-row').first();
  const title = (await first.locator('.track-row__text strong').textContent())!;
  await first.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
  await page.getByRole('menuitem', { name: '加入播放队列' }).click();
  await expect(sections.getByRole('button', { name: /播放队列/ })).toHaveText('播放队列1');

  await page.getByRole('button', { name: /打开播放队列/ }).click();
  await expect(sections.getByRole('button', { name: /播放队列/ })).toHaveAttribute('aria-current', 'page');
  await expect(page.getByRole('button', { name: '刷新曲库' })).toHaveCount(0);
  await sections.getByRole('button', { name: '全部音乐' }).click();
  await expect(page.getByRole('button', { name: '刷新曲库' })).toBeVisible();
  await expect(page.locator('.library-pager__summary')).toContainText('第 1 /');
});
