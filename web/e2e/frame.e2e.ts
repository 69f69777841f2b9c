import { expect, signInAsAdmin, test } from './fixtures';

test('the theme toggle flips the theme and the choice survives a reload', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  const root = page.locator('html');
  const before = await root.getAttribute('data-theme');
  const after = before === 'dark' ? 'light' : 'dark';
  await page.getByRole('button', { name: before === 'dark' ? '切换到浅色模式' : '切换到深色模式' }).click();
  await expect(root).toHaveAttribute('data-theme', after);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tunebarn.ui-preferences.v1') ?? '{}'));
  expect(stored).toMatchObject({ theme: after, density: 'comfortable', reducedMotion: false, defaultLandingPage: 'discovery' });
  await page.reload();
  await expect(root).toHaveAttribute('data-theme', after);
  await expect(page.getByRole('button', { name: after === 'dark' ? '切换到浅色模式' : '切换到深色模式' })).toHaveAttribute('aria-pressed', String(after === 'dark'));
});

test('the system colour scheme is followed until a theme is chosen', async ({ page, appUrl }) => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await signInAsAdmin(page, appUrl);
  const root = page.locator('html');
  await expect(root).toHaveAttribute('data-theme', 'dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await expect(root).toHaveAttribute('data-theme', 'light');
});

test('settings reopen on the general section; the mode is restored', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  await expect(page.getByRole('heading', { name: '设置', exact: true })).toBeVisible();
  const nav = page.getByRole('navigation', { name: '主导航' });
  await nav.getByRole('button', { name: /关于/ }).click();
  await expect(nav.getByRole('button', { name: /关于/ })).toHaveAttribute('aria-current', 'page');
  expect(await page.evaluate(() => [localStorage.getItem('tunebarn.appMode'), localStorage.getItem('tunebarn.settings.section'), localStorage.getItem('tunebarn.support.visited')])).toEqual(['settings', 'about', 'true']);

  await page.reload();
  await expect(nav.getByRole('button', { name: /通用/ })).toHaveAttribute('aria-current', 'page');
  await expect(page.getByRole('heading', { name: '设置', exact: true })).toBeVisible();

  await page.getByRole('button', { name: '音乐模式' }).click();
  await expect(page.getByRole('heading', { name: '音乐发现' })).toBeVisible();
  await page.reload();
  await expect(page.getByRole('heading', { name: '音乐发现' })).toBeVisible();
});

test('the music navigation switches views and titles', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  const nav = page.getByRole('navigation', { name: '主导航' });
  const rows = [
    { entry: /报告/, title: '听歌报告' },
    { entry: /音乐刮削/, title: '刮削' },
    { entry: /插件中心/, title: '插件中心' },
    { entry: /曲目/, title: '曲目' },
    { entry: /发现/, title: '音乐发现' },
  ];
  for (const row of rows) {
    await nav.getByRole('button', { name: row.entry }).click();
    await expect(page.locator('.topbar__title')).toHaveText(row.title);
  }
});

test('a phone-sized window gets the compact layout with every control reachable', async ({ page, appUrl }) => {
  await page.setViewportSize({ width: 390, height: 844 });
  await signInAsAdmin(page, appUrl);
  await expect(page.locator('html')).toHaveAttribute('data-density', 'adaptive');
  await expect(page.getByRole('button', { name: '账户与服务状态' })).toBeVisible();
  await expect(page.getByRole('group', { name: '应用区域' })).toBeVisible();
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expect(overflow).toBeLessThanOrEqual(0);
  await page.setViewportSize({ width: 1280, height: 800 });
  await expect(page.locator('html')).toHaveAttribute('data-density', 'comfortable');
});

test('a server without a version gets the version warning', async ({ page, appUrl, standin }) => {
  await standin.control('/__standin/fail', { path: '/healthz', status: 200, body: { status: 'ok' }, count: 20 });
  await signInAsAdmin(page, appUrl);
  await expect(page.getByText('网页端与服务端版本不一致')).toBeVisible();
  await expect(page.getByText('网页端 0.2.8 · 服务端 未报告版本。请重新部署与当前网页端匹配的服务端。')).toBeVisible();
});

test('a mode the server switched off gives way to settings without forgetting the choice', async ({ page, appUrl, standin }) => {
  await page.goto(appUrl);
  await page.evaluate(() => localStorage.setItem('tunebarn.appMode', 'audiobook'));
  const off = { music_enabled: true, audiobook_enabled: false, music_available: true, audiobook_available: false, user_music_enabled: true, user_audiobook_enabled: true };
  await standin.control('/__standin/fail', { path: '/api/v1/features/status', status: 200, body: off, count: 50 });
  await signInAsAdmin(page, appUrl);
  await expect(page.getByRole('heading', { name: '设置', exact: true })).toBeVisible();
  await expect(page.getByRole('button', { name: '听书模式' })).toHaveCount(0);
  await expect(page.getByRole('button', { name: '音乐模式' })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.appMode'))).toBe('audiobook');
});
