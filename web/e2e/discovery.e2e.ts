import type { Page } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test, type Standin } from './fixtures';

interface ApiTrack {
  id: string;
  title: string;
}

interface Discovery {
  for_you: ApiTrack[];
  daily: ApiTrack[];
  hot_tracks: Array<{ track: ApiTrack; play_count: number }>;
}

test.describe.configure({ timeout: 240_000 });

const bar = (page: Page) => page.getByRole('region', { name: '音乐播放器' });
const section = (page: Page, title: string) => page.getByRole('region', { name: title, exact: true });

async function savedQueue(standin: Standin): Promise<string[]> {
  const progress = await readAsAdmin<{ queue_track_ids?: string[] }>(standin, '/api/v1/me/playback-progress');
  return progress.queue_track_ids ?? [];
}

test('a newcomer lands on discovery, and each section plays with its own list as the queue', async ({ page, appUrl, standin }) => {
  const data = await readAsAdmin<Discovery>(standin, '/api/v1/discovery');
  await signInAsAdmin(page, appUrl);
  await expect(page.getByRole('heading', { name: /今天，想听/ })).toBeVisible();
  for (const title of ['猜你喜欢', '每日 30 首', '最近入库', '排行榜', '最近听歌推荐']) {
    await expect(section(page, title)).toBeVisible();
  }
  const daily = section(page, '每日 30 首');
  await expect(daily.getByText(`${data.daily.length} 首`, { exact: true })).toBeVisible();
  await expect(daily.getByRole('listitem')).toHaveCount(Math.min(30, data.daily.length));

  // The third daily tile: the whole daily list becomes the queue, at that position.
  const third = data.daily[2];
  await daily.getByRole('button', { name: `播放《${third.title}》` }).first().click();
  await expect(bar(page).getByText(third.title, { exact: true })).toBeVisible();
  await expect(page.getByRole('button', { name: `打开播放队列，当前 ${data.daily.length} 首` })).toBeVisible();
  await expect.poll(() => savedQueue(standin)).toEqual(data.daily.map((t) => t.id));
  await expect(daily.locator('.discovery-tile.is-current')).toHaveCount(1);

  // The playing tile pauses.
  await daily.getByRole('button', { name: `暂停《${third.title}》` }).first().click();
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();

  // The chart's list is its queue as well.
  const forYou = section(page, '猜你喜欢');
  const first = data.for_you[0];
  await forYou.getByRole('button', { name: `播放《${first.title}》` }).first().click();
  await expect(page.getByRole('button', { name: `打开播放队列，当前 ${data.for_you.length} 首` })).toBeVisible();
});

test('quick search shows matching tracks and plays them with the results as the queue', async ({ page, appUrl, standin }) => {
  const list = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, '/api/v1/tracks?limit=5&sort=title&order=asc');
  const wanted = list.tracks[0].title;
  await signInAsAdmin(page, appUrl);
  await page.getByRole('searchbox', { name: '搜索发现内容' }).fill(wanted);
  const results = section(page, `“${wanted}”的搜索结果`);
  await expect(results.getByRole('button', { name: `播放《${wanted}》` }).first()).toBeVisible();
  const matches = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?limit=50&offset=0&sort=title&order=asc&query=${encodeURIComponent(wanted)}`);
  await results.getByRole('button', { name: `播放《${wanted}》` }).first().click();
  await expect.poll(() => savedQueue(standin)).toEqual(matches.tracks.map((t) => t.id));

  await page.getByRole('button', { name: '清除搜索' }).click();
  await expect(results).toHaveCount(0);
});

test('a failed load offers a retry that loads the page', async ({ page, appUrl, standin }) => {
  await standin.control('/__standin/fail', { path: '/api/v1/discovery', status: 500, count: 1 });
  await signInAsAdmin(page, appUrl);
  await expect(page.getByText('发现内容加载失败')).toBeVisible();
  await page.getByRole('button', { name: '重试' }).click();
  await expect(section(page, '猜你喜欢')).toBeVisible();
});
