import { expect, signInAsAdmin, test } from './fixtures';

// How the shell lays out per window size and density preference.
const cases = [
  { width: 1280, height: 800, density: '舒适', root: 'comfortable', sidebar: 280, columns: 2, reserve: '124px', labels: true, settingsButton: true },
  { width: 1280, height: 800, density: '紧凑', root: 'compact', sidebar: 280, columns: 2, reserve: '112px', labels: true, settingsButton: true },
  { width: 1000, height: 800, density: '舒适', root: 'comfortable', sidebar: 92, columns: 2, reserve: '124px', labels: false, settingsButton: true },
  { width: 820, height: 900, density: '舒适', root: 'comfortable', sidebar: null, columns: 1, reserve: '142px', labels: false, settingsButton: true },
  { width: 390, height: 844, density: '舒适', root: 'adaptive', sidebar: null, columns: 1, reserve: '74px', labels: true, settingsButton: false },
  { width: 1600, height: 900, density: '兼容显示', root: 'adaptive', sidebar: null, columns: 2, reserve: null, labels: true, settingsButton: true },
] as const;

test('the shell follows the window width and the density preference', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  const root = page.locator('html');
  for (const c of cases) {
    await test.step(`${c.width}×${c.height}, ${c.density}`, async () => {
      await page.setViewportSize({ width: c.width, height: c.height });
      await page.getByLabel('信息密度').selectOption({ label: c.density });
      await expect(root).toHaveAttribute('data-density', c.root);
      const shell = page.locator('.app-shell');
      await expect
        .poll(() => shell.evaluate((el) => getComputedStyle(el).gridTemplateColumns.split(' ').length))
        .toBe(c.columns);
      if (c.sidebar !== null) {
        await expect.poll(async () => Math.round((await page.locator('.sidebar').boundingBox())!.width)).toBe(c.sidebar);
      }
      if (c.reserve !== null) {
        // Settings show no player bar and keep no band for one: measure the band a bar would get.
        const reserve = await shell.evaluate((el) => {
          const bar = el.appendChild(document.createElement('div'));
          bar.className = 'player-dock';
          const padding = getComputedStyle(el).paddingBottom;
          bar.remove();
          return padding;
        });
        expect(reserve).toBe(c.reserve);
      }
      await expect(page.locator('.sidebar .nav-item__title').first()).toBeVisible({ visible: c.labels });
      await expect(page.locator('.topbar__settings')).toBeVisible({ visible: c.settingsButton });
    });
  }
  // Wide adaptive: the shell is centred and capped.
  const box = (await page.locator('.app-shell').boundingBox())!;
  expect(box.width).toBeLessThanOrEqual(1540);
  expect(Math.round(box.x)).toBe(Math.round((1600 - box.width) / 2));
});
