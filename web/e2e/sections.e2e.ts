import type { Page } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test } from './fixtures';

interface Snapshot {
  favorite_track_ids: string[];
  playlists: Array<{ id: string; name: string; track_ids: string[] }>;
}
interface ApiTrack {
  id: string;
  title: string;
  album?: string;
}

// Shared machines run these slowly; a ceiling, not a target.
test.describe.configure({ timeout: 240_000 });

async function openSection(page: Page, label: string) {
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByRole('navigation', { name: '曲库分区' }).getByRole('button', { name: label }).click();
}

const rows = (page: Page) => page.locator('.track-table tbody tr.track-row');
const barTitle = (page: Page) => page.locator('.music-player-bar__title');
const queueBadge = (page: Page) => page.locator('[data-section="queue"] .badge');

test('favourites list every favourite and play with the favourite list as the queue', async ({ page, appUrl, standin }) => {
  const server = await readAsAdmin<Snapshot>(standin, '/api/v1/me/collections');
  const first = (await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?ids=${server.favorite_track_ids[0]}`)).tracks[0];
  await signInAsAdmin(page, appUrl);
  await openSection(page, '我的收藏');
  await expect(page.locator('#library-favorites-title')).toHaveText('我的收藏');
  await expect(rows(page)).toHaveCount(server.favorite_track_ids.length);
  await expect(page.locator('.library-section__count')).toHaveText(`${server.favorite_track_ids.length} 首`);
  await page.getByRole('button', { name: '播放全部' }).click();
  await expect(barTitle(page)).toHaveText(first.title);
  await expect(queueBadge(page)).toHaveText(String(server.favorite_track_ids.length));

  // The hearts of the player bar and the full player follow the same favourites.
  const bar = page.getByRole('region', { name: '音乐播放器' });
  await expect(bar.getByRole('button', { name: `取消收藏 ${first.title}` })).toHaveAttribute('aria-pressed', 'true');
  await bar.getByRole('button', { name: '打开完整播放页' }).click();
  const full = page.getByRole('dialog', { name: '音乐播放器专属界面' });
  await full.getByRole('button', { name: `取消收藏 ${first.title}` }).click();
  await expect(full.getByRole('button', { name: `收藏 ${first.title}` })).toHaveAttribute('aria-pressed', 'false');
  await full.getByRole('button', { name: '返回' }).click();
  await expect(rows(page)).toHaveCount(server.favorite_track_ids.length - 1);
  await expect(bar.getByRole('button', { name: `收藏 ${first.title}` })).toHaveAttribute('aria-pressed', 'false');
});

test('a playlist opens, plays in playlist order, exports and goes back', async ({ page, appUrl, standin }) => {
  const server = await readAsAdmin<Snapshot>(standin, '/api/v1/me/collections');
  const list = server.playlists.find((p) => p.name === 'Late Night')!;
  const first = (await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?ids=${list.track_ids[0]}`)).tracks[0];
  await signInAsAdmin(page, appUrl);
  await openSection(page, '歌单');
  await page.getByRole('button', { name: /Late Night/ }).click();
  await expect(page.getByRole('heading', { name: 'Late Night' })).toBeVisible();
  await expect(rows(page)).toHaveCount(list.track_ids.length);
  await expect(rows(page).first()).toHaveAttribute('data-track-id', list.track_ids[0]);

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: '导出 M3U' }).click();
  const file = await download;
  expect(file.suggestedFilename()).toBe('Late Night.m3u');

  await page.getByRole('button', { name: '播放歌单' }).click();
  await expect(barTitle(page)).toHaveText(first.title);
  await expect(queueBadge(page)).toHaveText(String(list.track_ids.length));

  // Playing a row uses the playlist as the queue as well.
  await rows(page).nth(2).getByRole('button', { name: /^播放 / }).click();
  await expect(page.locator('.track-row.is-current')).toHaveAttribute('data-track-id', list.track_ids[2]);
  await page.getByRole('button', { name: '返回歌单' }).click();
  await expect(page.getByLabel('新歌单名称')).toBeVisible();
});

test('albums and artists group the catalogue; a track menu opens its album', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await openSection(page, '全部音乐');
  const row = rows(page).first();
  await expect(row).toBeVisible();
  const album = (await row.locator('.track-row__album span').textContent())!;
  await row.getByRole('button', { name: /的操作菜单$/ }).click();
  await page.getByRole('menuitem', { name: '查看专辑' }).click();
  await expect(page.getByRole('heading', { name: album })).toBeVisible();
  await expect(rows(page).first()).toBeVisible();
  const n = await rows(page).count();
  expect(n).toBeGreaterThan(0);
  await expect(page.getByText(`收录 ${n} 首曲目。`)).toBeVisible();
  await page.getByRole('button', { name: '播放全部' }).click();
  await expect(queueBadge(page)).toHaveText(String(n));
  await page.getByRole('button', { name: '返回专辑' }).click();
  const cards = page.getByRole('list', { name: '专辑列表' }).getByRole('button');
  await expect(cards.first()).toBeVisible();
  await expect(page.locator('.library-section__count')).toHaveText(/^\d+ 张$/);

  await openSection(page, '艺术家');
  const artist = page.getByRole('list', { name: '艺术家列表' }).getByRole('button').first();
  const name = (await artist.locator('strong').textContent())!;
  await artist.click();
  await expect(page.getByRole('heading', { name })).toBeVisible();
  await expect(page.getByText(/^这位艺术家共有 \d+ 首曲目。$/)).toBeVisible();
});

test('the queue section lists the queue and plays the chosen entry', async ({ page, appUrl, standin }) => {
  const server = await readAsAdmin<Snapshot>(standin, '/api/v1/me/collections');
  const list = server.playlists.find((p) => p.name === '通勤路上')!;
  await signInAsAdmin(page, appUrl);
  await openSection(page, '歌单');
  await page.getByRole('button', { name: /通勤路上/ }).click();
  await page.getByRole('button', { name: '播放歌单' }).click();
  await expect(queueBadge(page)).toHaveText(String(list.track_ids.length));
  await openSection(page, '播放队列');
  const entries = page.getByRole('list', { name: '播放队列' }).locator('.queue-row');
  await expect(entries).toHaveCount(list.track_ids.length);
  await expect(entries.nth(3).locator('strong')).not.toHaveText('加载中…');
  await entries.nth(3).getByRole('button', { name: /^播放第 4 首/ }).click();
  await expect(entries.nth(3)).toHaveClass(/is-current/);
  await expect(entries.nth(3)).toHaveAttribute('data-track-id', list.track_ids[3]);
  await page.getByRole('button', { name: '清空队列' }).click();
  await expect(page.getByText('播放队列为空')).toBeVisible();
});

test('folders go from the libraries through a mount into a folder and play its tracks', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await openSection(page, '按目录浏览');
  await page.getByRole('list', { name: '曲库列表' }).getByRole('button', { name: /主曲库/ }).click();
  // Two mounts: choose one.
  await page.getByRole('list', { name: '挂载目录' }).getByRole('button').first().click();
  const crumbs = page.getByRole('navigation', { name: '目录位置' });
  await expect(crumbs.getByRole('button', { name: '曲库', exact: true })).toBeVisible();
  const dirs = page.getByRole('list', { name: '子目录' }).getByRole('button');
  while ((await rows(page).count()) === 0) {
    await dirs.first().click();
    await expect(crumbs.locator('[aria-current="location"]')).toBeVisible();
  }
  const title = (await rows(page).first().locator('.track-row__text strong').textContent())!;
  await rows(page).first().getByRole('button', { name: /^播放 / }).click();
  await expect(barTitle(page)).toHaveText(title);
  await crumbs.getByRole('button', { name: '曲库', exact: true }).click();
  await expect(page.getByRole('list', { name: '曲库列表' })).toBeVisible();
});
