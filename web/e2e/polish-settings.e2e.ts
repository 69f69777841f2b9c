// Settings screens under awkward input: long names, and the layout at phone and desktop widths.
import type { Page } from '@playwright/test';
import { expect, signInAsAdmin, test } from './fixtures';

async function openSection(page: Page, name: string) {
  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name }).click();
}

/** How far the settings page reaches past its own box (0 when nothing sticks out). */
const overflow = (page: Page) => page.locator('.settings-page').evaluate((el) => el.scrollWidth - el.clientWidth);

test('a library named with one long unbroken word keeps the management page within the window', async ({ page }) => {
  await signInAsAdmin(page);
  await openSection(page, '音乐库');
  const longName = 'x'.repeat(100);
  await page.getByLabel('曲库名称').fill(longName);
  await page.getByRole('button', { name: '创建曲库' }).click();
  // the new library is selected, so the picker's header names it too
  await expect(page.locator('.library-browser')).toContainText(longName);
  expect(await overflow(page)).toBeLessThanOrEqual(0);
  const remove = page.getByRole('button', { name: '删除', exact: true }).last();
  await remove.scrollIntoViewIfNeeded();
  await expect(remove).toBeInViewport({ ratio: 1 });
});

test('settings show no player bar and keep no empty band for one under the page', async ({ page }) => {
  await signInAsAdmin(page);
  await openSection(page, '通用');
  await expect(page.getByRole('region', { name: '音乐播放器' })).toHaveCount(0);
  const padding = await page.locator('.app-shell').evaluate((el) => getComputedStyle(el).paddingBottom === getComputedStyle(el).paddingTop);
  expect(padding).toBe(true);
});
