import type { Page } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test } from './fixtures';

interface ApiTrack {
  id: string;
  title: string;
}

test.describe.configure({ timeout: 240_000 });

const nav = (page: Page) => page.getByRole('navigation', { name: '主导航' });

async function openLibrarySearch(page: Page, title: string) {
  await nav(page).getByRole('button', { name: /曲目/ }).click();
  await page.getByPlaceholder('搜索标题、艺术家、专辑或文件名…').fill(title);
}

test('a hidden track leaves the library, discovery and the report, and comes back when restored', async ({ page, appUrl, standin }) => {
  const year = new Date().getFullYear();
  const report = await readAsAdmin<{ top_tracks: Array<{ track: ApiTrack }> }>(standin, `/api/v1/listening/report?year=${year}`);
  const track = report.top_tracks[0].track;
  await signInAsAdmin(page, appUrl);
  const chart = page.getByRole('region', { name: '排行榜', exact: true });
  await expect(chart.getByRole('button', { name: `播放《${track.title}》` }).first()).toBeVisible();

  // Hide it from the library's row menu.
  await openLibrarySearch(page, track.title);
  const menuButton = page.getByRole('button', { name: `打开 ${track.title} 的操作菜单` });
  await expect(menuButton.first()).toBeVisible();
  const before = await menuButton.count();
  await menuButton.first().click();
  await page.getByRole('menuitem', { name: '从我的曲库隐藏' }).click();
  await expect(page.getByText(`已从你的曲库中隐藏《${track.title}》`)).toBeVisible();
  await expect(menuButton).toHaveCount(before - 1);

  // Gone from the report's top list and from discovery.
  await nav(page).getByRole('button', { name: /报告/ }).click();
  await expect(page.getByRole('heading', { name: `${year} 听歌报告` })).toBeVisible();
  await expect(page.locator('.report-top__row').first()).toBeVisible();
  await expect(page.getByRole('button', { name: `播放《${track.title}》，第 1 名` })).toHaveCount(0);
  await nav(page).getByRole('button', { name: /发现/ }).click();
  await expect(chart).toBeVisible();
  await expect(page.getByRole('button', { name: `播放《${track.title}》` })).toHaveCount(0);

  // Listed in the account settings; restoring brings it back everywhere.
  await page.getByRole('button', { name: '设置模式' }).click();
  await nav(page).getByRole('button', { name: /账户/ }).click();
  const hidden = page.getByRole('region', { name: '我的隐藏歌曲' });
  await expect(hidden.getByText('已隐藏 1 首，仅影响当前账户。')).toBeVisible();
  await expect(hidden.getByText(track.title, { exact: true })).toBeVisible();
  await hidden.getByRole('button', { name: `恢复《${track.title}》` }).click();
  await expect(hidden.getByText('暂无隐藏歌曲。')).toBeVisible();

  await page.getByRole('button', { name: '音乐模式' }).click();
  await nav(page).getByRole('button', { name: /发现/ }).click();
  await expect(chart.getByRole('button', { name: `播放《${track.title}》` }).first()).toBeVisible();
  await openLibrarySearch(page, track.title);
  await expect(menuButton).toHaveCount(before);
});

test('an administrator deletes a hidden track for good only after confirming', async ({ page, appUrl, standin }) => {
  const list = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, '/api/v1/tracks?limit=3');
  const [keep, gone] = list.tracks;
  await signInAsAdmin(page, appUrl);
  for (const t of [keep, gone]) {
    await openLibrarySearch(page, t.title);
    await page.getByRole('button', { name: `打开 ${t.title} 的操作菜单` }).first().click();
    await page.getByRole('menuitem', { name: '从我的曲库隐藏' }).click();
    await expect(page.getByText(`已从你的曲库中隐藏《${t.title}》`)).toBeVisible();
  }
  await page.getByRole('button', { name: '设置模式' }).click();
  await nav(page).getByRole('button', { name: /账户/ }).click();
  const hidden = page.getByRole('region', { name: '我的隐藏歌曲' });
  await expect(hidden.getByText('已隐藏 2 首，仅影响当前账户。')).toBeVisible();

  // Cancelling sends nothing.
  page.once('dialog', (d) => void d.dismiss());
  await hidden.getByRole('button', { name: `物理删除《${gone.title}》` }).click();
  await expect(hidden.getByText('已隐藏 2 首，仅影响当前账户。')).toBeVisible();

  await hidden.getByRole('checkbox', { name: `选择 ${gone.title}` }).check();
  let question = '';
  page.once('dialog', (d) => {
    question = d.message();
    void d.accept();
  });
  await hidden.getByRole('button', { name: '批量物理删除 (1)' }).click();
  await expect(hidden.getByText('已隐藏 1 首，仅影响当前账户。')).toBeVisible();
  expect(question).toBe('确定要永久物理删除选中的 1 首歌曲吗？\n此操作将永久删除磁盘上的音频文件和同名lrc歌词文件，并清除曲库记录，不可恢复！');
  expect(await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?ids=${gone.id}`)).toMatchObject({ tracks: [] });
});
