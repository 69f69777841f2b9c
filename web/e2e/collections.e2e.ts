import type { BrowserContext, Page } from '@playwright/test';
import { ADMIN, expect, MEMBER, signIn, test, type Standin } from './fixtures';

interface StorePlaylist {
  id: string;
  name: string;
  track_ids: string[];
}
interface StoreDump {
  users: Array<{ id: string; username: string }>;
  collections: Record<string, { favorite_track_ids: string[]; playlists: StorePlaylist[] }>;
}
interface LoggedRequest {
  method: string;
  path: string;
  status?: number;
}

// Shared machines run these slowly; a ceiling, not a target.
test.describe.configure({ timeout: 240_000 });

async function collectionsOf(standin: Standin, username: string) {
  const dump = (await standin.control('/__standin/store', undefined, 'GET')) as StoreDump;
  const user = dump.users.find((u) => u.username === username)!;
  return dump.collections[user.id] ?? { favorite_track_ids: [], playlists: [] };
}

async function collectionWrites(standin: Standin): Promise<string[]> {
  const log = (await standin.control('/__standin/requests?path=/api/v1/me/', undefined, 'GET')) as { requests: LoggedRequest[] };
  return log.requests.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.path}`);
}

async function openSection(page: Page, label: string) {
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByRole('navigation', { name: '曲库分区' }).getByRole('button', { name: label }).click();
}

async function signInTo(page: Page, appUrl: string, who = ADMIN) {
  await signIn(page, appUrl, who);
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
}

/** The collections requests never reach the server while this holds: the network is down for them. */
async function cutCollections(context: BrowserContext) {
  await context.route('**/api/v1/me/**', (route) => route.abort('internetdisconnected'));
}

const pendingLine = (page: Page) => page.locator('.collections-pending__count');
const rowTitle = (row: ReturnType<Page['locator']>) => row.locator('.track-row__text strong');

test('changes made offline survive reload and sign-in, and reach the server once with its playlist id', async ({ page, context, appUrl, standin }) => {
  await standin.control('/__standin/playlist-ids', { policy: 'assign' });
  await signInTo(page, appUrl);
  await openSection(page, '全部音乐');
  const before = await collectionsOf(standin, ADMIN.username);
  // Two tracks that are not favourites yet.
  const rows = page.locator('.track-table tbody tr.track-row');
  await expect(rows.first()).toBeVisible();
  const free: { id: string; title: string }[] = [];
  for (let i = 0; free.length < 2; i++) {
    const id = (await rows.nth(i).getAttribute('data-track-id'))!;
    if (!before.favorite_track_ids.includes(id)) free.push({ id, title: (await rowTitle(rows.nth(i)).textContent())! });
  }
  await standin.control('/__standin/requests', undefined, 'DELETE');

  await cutCollections(context);
  await context.setOffline(true);
  const heart = page.getByRole('button', { name: `收藏 ${free[0].title}`, exact: true });
  await heart.click();
  await expect(page.getByRole('button', { name: `取消收藏 ${free[0].title}`, exact: true })).toHaveAttribute('aria-pressed', 'true');

  await openSection(page, '歌单');
  await page.getByLabel('新歌单名称').fill('离线歌单');
  await page.getByRole('button', { name: '新建歌单' }).click();
  await expect(page.getByRole('button', { name: /离线歌单/ })).toBeVisible();
  await expect(page.getByLabel('新歌单名称')).toHaveValue('');

  await openSection(page, '全部音乐');
  await page.getByRole('button', { name: `打开 ${free[1].title} 的操作菜单` }).click();
  await page.getByRole('menu').getByRole('group', { name: '添加到歌单' }).getByRole('menuitem', { name: '离线歌单' }).click();
  await openSection(page, '我的收藏');
  await expect(pendingLine(page)).toHaveText(/3 项更改/);

  // Back on the network, but the server still out of reach: the changes stay queued.
  await context.setOffline(false);
  await page.reload();
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await openSection(page, '我的收藏');
  await expect(page.locator('.track-table tbody tr.track-row', { hasText: free[0].title })).toBeVisible();
  await expect(pendingLine(page)).toHaveText(/3 项更改/);

  await page.getByRole('button', { name: '账户与服务状态' }).click();
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
  await page.getByPlaceholder('请输入用户名').fill(ADMIN.username);
  await page.getByPlaceholder('请输入密码').fill(ADMIN.password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await openSection(page, '歌单');
  await expect(page.getByRole('button', { name: /离线歌单/ })).toContainText('1 首曲目');
  expect(await collectionWrites(standin)).toEqual([]);

  // The server comes back: the browser's online event sends the outbox.
  await context.unroute('**/api/v1/me/**');
  await context.setOffline(true);
  await context.setOffline(false);
  await expect(pendingLine(page)).toHaveCount(0);

  const after = await collectionsOf(standin, ADMIN.username);
  const made = after.playlists.filter((p) => p.name === '离线歌单');
  expect(made).toHaveLength(1);
  expect(made[0].id).toMatch(/^pl-\d+$/);
  expect(made[0].track_ids).toEqual([free[1].id]);
  expect(after.favorite_track_ids.filter((id) => id === free[0].id)).toHaveLength(1);
  expect(await collectionWrites(standin)).toEqual([
    `PUT /api/v1/me/favorites/${free[0].id}`,
    'POST /api/v1/me/playlists',
    `PUT /api/v1/me/playlists/${made[0].id}/tracks/${free[1].id}`,
  ]);
  // The page shows the playlist under the server's id.
  const cached = await page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => k.startsWith('tunebarn.collections.cache:'))!;
    return (JSON.parse(localStorage.getItem(key)!) as { collections: Array<{ id: string; name: string }> }).collections;
  });
  expect(cached.find((c) => c.name === '离线歌单')?.id).toBe(made[0].id);
});

test('a refused change is dropped and the server state shown; a 5xx keeps the queue', async ({ page, appUrl, standin }) => {
  await signInTo(page, appUrl);
  await openSection(page, '我的收藏');
  const favourites = page.locator('.track-table tbody tr.track-row');
  // The table paints the rows in view first: wait for the whole list the server holds.
  const count = (await collectionsOf(standin, ADMIN.username)).favorite_track_ids.length;
  await expect(favourites).toHaveCount(count);
  const first = (await rowTitle(favourites.first()).textContent())!;

  // The server refuses the removal for good: the heart comes back as the server has it.
  await standin.control('/__standin/fail', { method: 'DELETE', path: '/api/v1/me/favorites/*', status: 404 });
  await page.getByRole('button', { name: `取消收藏 ${first}`, exact: true }).click();
  await expect(page.locator('.collections-pending__refused')).toBeVisible();
  await expect(favourites).toHaveCount(count);
  await expect(page.getByRole('button', { name: `取消收藏 ${first}`, exact: true })).toBeVisible();

  // A 500 keeps the entry queued; the next attempt sends it.
  await standin.control('/__standin/fail', { method: 'DELETE', path: '/api/v1/me/favorites/*', status: 500 });
  await page.getByRole('button', { name: `取消收藏 ${first}`, exact: true }).click();
  await expect(pendingLine(page)).toHaveText(/1 项更改/);
  await expect(favourites).toHaveCount(count - 1);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await expect(pendingLine(page)).toHaveCount(0);
  await expect(favourites).toHaveCount(count - 1);
});

test('two users of one browser never see each other\'s pending changes', async ({ page, context, appUrl, standin }) => {
  await signInTo(page, appUrl, MEMBER);
  await openSection(page, '全部音乐');
  const row = page.locator('.track-table tbody tr.track-row').first();
  const title = (await rowTitle(row).textContent())!;
  const id = (await row.getAttribute('data-track-id'))!;
  await standin.control('/__standin/requests', undefined, 'DELETE');
  await cutCollections(context);
  await row.getByRole('button', { name: `收藏 ${title}`, exact: true }).click();
  await openSection(page, '我的收藏');
  await expect(pendingLine(page)).toHaveText(/1 项更改/);

  await page.getByRole('button', { name: '账户与服务状态' }).click();
  await context.unroute('**/api/v1/me/**');
  await signInTo(page, appUrl, ADMIN);
  await openSection(page, '我的收藏');
  await expect(page.locator('.track-table tbody tr.track-row').first()).toBeVisible();
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await expect(page.locator('.collections-pending')).toBeEmpty();
  expect(await collectionWrites(standin)).toEqual([]);

  // Back as the member: the change is still theirs, and goes out once.
  await page.getByRole('button', { name: '账户与服务状态' }).click();
  await signInTo(page, appUrl, MEMBER);
  await openSection(page, '我的收藏');
  await expect(page.locator('.track-table tbody tr.track-row', { hasText: title })).toBeVisible();
  await expect(pendingLine(page)).toHaveCount(0);
  expect(await collectionWrites(standin)).toEqual([`PUT /api/v1/me/favorites/${id}`]);
  expect((await collectionsOf(standin, MEMBER.username)).favorite_track_ids).toContain(id);
});
