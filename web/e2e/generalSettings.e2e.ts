import { expect, signInAsAdmin, test } from './fixtures';
import type { Page } from '@playwright/test';

async function openGeneralSettings(page: Page, appUrl: string) {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  await expect(page.getByRole('heading', { name: '通用设置' })).toBeVisible();
}

const bodyBackground = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

test.describe('theme', () => {
  // Requests answered by a service worker would slip past page.route.
  test.use({ serviceWorkers: 'block' });

  test('choosing "浅色" recolours at once and the page shell applies it on reload before the script runs', async ({ page, appUrl }) => {
    await page.emulateMedia({ colorScheme: 'dark' });
    await openGeneralSettings(page, appUrl);
    const root = page.locator('html');
    await expect(root).toHaveAttribute('data-theme', 'dark');
    await expect.poll(() => bodyBackground(page)).toBe('rgb(16, 16, 21)');

    await page.getByLabel('外观').selectOption({ label: '浅色' });
    await expect(root).toHaveAttribute('data-theme', 'light');
    await expect.poll(() => bodyBackground(page)).toBe('rgb(245, 243, 240)');

    // Without the client script only the shell's early theme script can set the attribute.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.reload();
    await expect(root).toHaveAttribute('data-theme', 'light');
    await expect(page.locator('#root')).toBeEmpty();
  });
});

test('"恢复默认" returns to following the system and forgets the stored record', async ({ page, appUrl }) => {
  await page.emulateMedia({ colorScheme: 'light' });
  await openGeneralSettings(page, appUrl);
  const root = page.locator('html');
  await page.getByLabel('外观').selectOption({ label: '深色' });
  await page.getByLabel('信息密度').selectOption({ label: '紧凑' });
  await expect(root).toHaveAttribute('data-theme', 'dark');
  await expect(root).toHaveAttribute('data-density', 'compact');

  await page.getByRole('button', { name: '恢复默认' }).click();
  await expect(root).toHaveAttribute('data-theme', 'light');
  await expect(root).toHaveAttribute('data-density', 'comfortable');
  await expect(page.getByLabel('外观')).toHaveValue('system');
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.ui-preferences.v1'))).toBeNull();
});

test('reduced motion collapses transitions', async ({ page, appUrl }) => {
  await openGeneralSettings(page, appUrl);
  const root = page.locator('html');
  const restore = page.getByRole('button', { name: '恢复默认' });
  expect(await restore.evaluate((el) => getComputedStyle(el).transitionDuration)).toContain('0.16s');
  await page.getByLabel('减少动态效果').check();
  await expect(root).toHaveAttribute('data-reduced-motion', 'true');
  expect(await restore.evaluate((el) => getComputedStyle(el).transitionDuration)).toMatch(/^1e-05s/);
});

test.describe('on a phone', () => {
  test.use({ viewport: { width: 390, height: 844 } });

  test('the phone layout applies while the density control says "舒适"', async ({ page, appUrl }) => {
    await openGeneralSettings(page, appUrl);
    await expect(page.locator('html')).toHaveAttribute('data-density', 'adaptive');
    await expect(page.getByLabel('信息密度')).toHaveValue('comfortable');
    // Rows stack: the control sits under its text and fills the width.
    const select = await page.getByLabel('外观').boundingBox();
    const title = await page.getByText('跟随系统，或固定使用深色、浅色主题。').boundingBox();
    expect(select!.y).toBeGreaterThan(title!.y);
    expect(select!.width).toBeGreaterThan(300);
  });
});

test('turning "有声书功能" off hides the audiobook mode, and back on shows it', async ({ page, appUrl }) => {
  await openGeneralSettings(page, appUrl);
  const modes = page.getByRole('group', { name: '应用区域' });
  await expect(modes.getByRole('button', { name: '听书模式' })).toBeVisible();
  const audiobooks = page.getByRole('switch', { name: '有声书功能' });
  await expect(audiobooks).toBeChecked();

  await audiobooks.click();
  await expect(page.getByText('有声书功能已关闭')).toBeVisible();
  await expect(audiobooks).not.toBeChecked();
  await expect(modes.getByRole('button', { name: '听书模式' })).toHaveCount(0);

  await audiobooks.click();
  await expect(page.getByText('有声书功能已启用')).toBeVisible();
  await expect(modes.getByRole('button', { name: '听书模式' })).toBeVisible();
});

test('a refused media switch shows the error and keeps the state read last', async ({ page, appUrl, standin }) => {
  await openGeneralSettings(page, appUrl);
  await standin.control('/__standin/fail', { method: 'PUT', path: '/api/v1/admin/features', status: 500 });
  const music = page.getByRole('switch', { name: '音乐功能' });
  await music.click();
  await expect(page.locator('.notice--error')).toBeVisible();
  await expect(music).toBeChecked();
  await expect(page.getByRole('group', { name: '应用区域' }).getByRole('button', { name: '音乐模式' })).toBeVisible();
});
