import type { Page } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test } from './fixtures';

interface ApiTrack {
  id: string;
  title: string;
  metadata_source?: string;
}

async function openLibrary(page: Page, appUrl: string) {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await expect(page.getByRole('heading', { name: '全部音乐' })).toBeVisible();
}

const pager = (page: Page) => page.locator('.library-pager__summary');
const firstRowTitle = (page: Page) => page.locator('.track-table').first().locator('tbody tr.track-row').first().locator('.track-row__text strong');

// Shared machines run these slowly; a ceiling, not a target.
test.describe.configure({ timeout: 240_000 });

test('pages through the library, changes the page size and sorts', async ({ page, appUrl, standin }) => {
  await openLibrary(page, appUrl);
  await expect(pager(page)).toHaveText('第 1 / 3 页 · 显示 1-100 / 300 首');

  await page.getByRole('button', { name: '下一页' }).click();
  await expect(pager(page)).toHaveText('第 2 / 3 页 · 显示 101-200 / 300 首');

  await page.getByLabel('每页').selectOption('50');
  await expect(pager(page)).toHaveText('第 1 / 6 页 · 显示 1-50 / 300 首');
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.trackPageSize'))).toBe('50');

  const largest = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, '/api/v1/tracks?limit=1&offset=0&sort=size&order=desc');
  await page.getByLabel('排序').selectOption({ label: '文件大小' });
  await expect(firstRowTitle(page)).toHaveText(largest.tracks[0].title);
  // The rail exists only for alphabetical orders.
  await expect(page.getByRole('navigation', { name: '按首字母跳转' })).toHaveCount(0);
});

test('jumps by initial letter and searches', async ({ page, appUrl, standin }) => {
  await openLibrary(page, appUrl);
  await page.getByLabel('每页').selectOption('50');
  const rail = page.getByRole('navigation', { name: '按首字母跳转' });
  await expect(rail).toBeVisible();
  const index = await readAsAdmin<{ initials: Array<{ initial: string; count: number; offset: number }> }>(
    standin,
    '/api/v1/tracks/initials?sort=title&order=asc',
  );
  const target = index.initials.filter((e) => e.offset > 50).at(-1)!;
  await rail.getByRole('button', { name: `跳转到 ${target.initial}（${target.count} 首）` }).click();
  const page1 = Math.floor(target.offset / 50) + 1;
  await expect(pager(page)).toContainText(`第 ${page1} / 6 页 · 显示 ${target.offset + 1}-`);

  const search = page.getByRole('searchbox', { name: '搜索曲目' });
  const needle = (await firstRowTitle(page).textContent())!.split(' ')[0];
  const matches = await readAsAdmin<{ total: number }>(standin, `/api/v1/tracks?limit=50&offset=0&query=${encodeURIComponent(needle)}`);
  await search.fill(needle);
  await expect(page.locator('.library-section__count')).toHaveText(`${Math.min(50, matches.total)} 个匹配`);
  await expect(pager(page)).toContainText('第 1 / ');

  await search.fill('zzqqxx-none');
  await expect(page.getByText('没有找到“zzqqxx-none”')).toBeVisible();
  await page.getByRole('button', { name: '清除搜索' }).click();
  await expect(pager(page)).toHaveText('第 1 / 6 页 · 显示 1-50 / 300 首');
});

test('edits a track through "编辑信息"', async ({ page, appUrl, standin }) => {
  await openLibrary(page, appUrl);
  const title = (await firstRowTitle(page).textContent())!;
  await page.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
  await page.getByRole('menuitem', { name: '编辑信息' }).click();
  const drawer = page.getByRole('dialog', { name: '编辑歌曲信息' });
  await expect(drawer.getByLabel('标题')).toHaveValue(title);
  await drawer.getByLabel('标题').fill('E2E 改过的标题');
  await drawer.getByLabel('年份').fill('');
  await drawer.getByRole('button', { name: '保存信息' }).click();
  await expect(drawer).toHaveCount(0);

  await page.getByRole('searchbox', { name: '搜索曲目' }).fill('E2E 改过的标题');
  await expect(firstRowTitle(page)).toHaveText('E2E 改过的标题');
  const found = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?query=${encodeURIComponent('E2E 改过的标题')}`);
  expect(found.tracks).toHaveLength(1);
});

test('applies a scrape candidate field by field', async ({ page, appUrl, standin }) => {
  await openLibrary(page, appUrl);
  const title = (await firstRowTitle(page).textContent())!;
  await page.getByRole('button', { name: `刮削 ${title} 的元数据` }).click();
  const drawer = page.getByRole('dialog', { name: '匹配元数据' });
  await expect(drawer.getByText('4 个候选结果')).toBeVisible();

  const card = drawer.getByRole('article').first();
  await expect(card.getByText('匹配置信度')).toBeVisible();
  // Apply only the genre.
  const boxes = card.getByRole('checkbox');
  for (const box of await boxes.all()) {
    if (await box.isChecked()) await box.uncheck();
  }
  await expect(card.getByRole('button', { name: '应用候选' })).toBeDisabled();
  await card.getByRole('checkbox', { name: '选择流派' }).check();
  await card.getByRole('button', { name: '应用候选' }).click();

  await expect(page.locator('.notice')).toContainText(/已从 \S+ 应用 1 个字段/);
  await expect(drawer).toHaveCount(0);
  const after = await readAsAdmin<{ tracks: ApiTrack[] }>(standin, `/api/v1/tracks?limit=1&offset=0&query=${encodeURIComponent(title)}`);
  expect(after.tracks[0].metadata_source).toBe('override');
  await page.getByRole('searchbox', { name: '搜索曲目' }).fill(title);
  await expect(page.locator('.track-table tbody tr.track-row').first().locator('.metadata-status')).toHaveText('已刮削');
});
