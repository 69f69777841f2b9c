import type { Page } from '@playwright/test';
import { expect, MEMBER, readAsAdmin, signIn, signInAsAdmin, test } from './fixtures';

async function openUsers(page: Page, appUrl: string): Promise<void> {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('button', { name: /用户与权限/ }).click();
  await expect(page.getByRole('heading', { name: '用户与权限' })).toBeVisible();
  await expect(page.getByRole('article', { name: 'listener' })).toBeVisible();
}

const card = (page: Page, name: string) => page.getByRole('article', { name });

test('an administrator creates users up to the limit of five', async ({ page, appUrl }) => {
  await openUsers(page, appUrl);
  await expect(page.getByText('3 / 5 个用户')).toBeVisible();
  await expect(page.getByText('还可以创建 2 个用户。')).toBeVisible();
  const form = page.getByRole('form', { name: '创建用户' });
  for (const name of ['guest1', 'guest2']) {
    await form.getByLabel('用户名').fill(name);
    await form.getByLabel('初始密码').fill('guest-pass');
    await form.getByRole('button', { name: '创建用户' }).click();
    await expect(card(page, name)).toBeVisible();
    await expect(form.getByLabel('用户名')).toHaveValue('');
  }
  await expect(page.getByText('5 / 5 个用户')).toBeVisible();
  await expect(page.getByText('已达到用户上限，请先删除不再使用的账户。')).toBeVisible();
  await expect(form.getByRole('button', { name: '已达上限' })).toBeDisabled();
  await expect(form.getByLabel('用户名')).toBeDisabled();
  await expect(card(page, 'guest2').locator('header')).toHaveText(/普通用户/);
});

test('a member sees only the library granted, and signing it out everywhere ends its session', async ({ page, appUrl, browser, standin }) => {
  const libraries = await readAsAdmin<{ libraries: { id: string; track_count: number }[] }>(standin, '/api/v1/libraries');
  const archive = libraries.libraries.find((l) => l.id === 'lib-archive')!;
  await openUsers(page, appUrl);
  const listener = card(page, 'listener');
  await listener.getByLabel('listener 在 收藏专辑 的权限').selectOption('view');
  await expect(listener.getByLabel('listener 在 收藏专辑 的权限')).toBeEnabled();
  await listener.getByLabel('listener 在 主曲库 的权限').selectOption('none');
  await expect(listener.getByLabel('listener 在 主曲库 的权限')).toHaveValue('none');
  await expect(listener.getByLabel('listener 在 收藏专辑 的权限')).toHaveValue('view');

  const other = await browser.newContext();
  try {
    const member = await other.newPage();
    await signIn(member, appUrl, MEMBER);
    await member.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
    const picker = member.getByLabel('当前曲库');
    await expect(picker.locator('option')).toHaveText(['全部曲库', '收藏专辑']);
    await expect(member.getByText(`${String(archive.track_count).padStart(3, '0')} 首曲目`)).toBeVisible();

    await listener.getByRole('button', { name: '退出全部设备' }).click();
    await expect(listener.getByRole('button', { name: '退出全部设备' })).toBeEnabled();
    // the next request of the signed-out browser is refused and the login screen returns
    await picker.selectOption({ label: '收藏专辑' });
    await expect(member.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
    await expect(member.getByText('登录状态已失效，请重新登录。')).toBeVisible();
  } finally {
    await other.close();
  }
});

test('a refused change stays on screen after the reload', async ({ page, appUrl, standin }) => {
  await openUsers(page, appUrl);
  await standin.control('/__standin/fail', { path: '/api/v1/admin/users/*', method: 'PATCH', status: 409, body: { error: 'at least one active administrator is required' } });
  const music = card(page, 'listener').getByRole('switch', { name: '音乐功能' });
  await music.focus();
  await page.keyboard.press('Space');
  await expect(page.getByRole('alert')).toContainText('at least one active administrator is required');
  await expect(music).toBeChecked();
  await expect(music).toBeEnabled();
  // disabled while the change ran, the switch gets the focus back afterwards
  await expect(music).toBeFocused();
  await expect(page.getByRole('alert')).toBeVisible();
});

test('deleting a user with a download library transfers it', async ({ page, appUrl, standin }) => {
  await openUsers(page, appUrl);
  const remove = card(page, 'listener').getByRole('button', { name: '删除用户' });
  await remove.click();
  const dialog = page.getByRole('dialog', { name: '删除 listener' });
  await expect(dialog.getByText('12 首歌曲 · 1.5 GB')).toBeVisible();
  await expect(dialog.getByRole('button', { name: '取消' })).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();
  await expect(remove).toBeFocused();
  await remove.press('Enter');
  await dialog.getByRole('button', { name: '保留曲库并转交给我' }).click();
  await expect(dialog).toBeHidden();
  // the card that held the focus is gone: the heading takes it
  await expect(page.getByRole('heading', { name: '用户与权限' })).toBeFocused();
  await expect(card(page, 'listener')).toBeHidden();
  await expect(page.getByText('2 / 5 个用户')).toBeVisible();
  const users = await readAsAdmin<{ users: { username: string }[] }>(standin, '/api/v1/admin/users');
  expect(users.users.map((u) => u.username)).not.toContain('listener');
});

test.describe('LAN discovery card', () => {
  async function openGeneral(page: Page, appUrl: string) {
    await signInAsAdmin(page, appUrl);
    await page.getByRole('button', { name: '设置模式' }).click();
    await expect(page.getByRole('heading', { name: '局域网服务发现 (LAN Discovery)' })).toBeVisible();
  }
  const udp = (page: Page) => page.getByRole('switch', { name: 'UDP 广播与端口探测' });
  const ssdp = (page: Page) => page.getByRole('switch', { name: 'SSDP 组播广播 (UPnP 1900)' });

  test('shows the probe port in use and switches each mechanism on its own', async ({ page, appUrl, standin }) => {
    await openGeneral(page, appUrl);
    const panel = page.locator('.discovery-status');
    await expect(panel).toContainText('当前运行端口：20001');
    await expect(panel).toContainText('已占用端口：19001');
    await udp(page).click();
    await expect(page.getByText('已关闭 UDP 广播与端口探测')).toBeVisible();
    await expect(panel).toHaveCount(0);
    await ssdp(page).click();
    await expect(page.getByText('已开启 SSDP 组播广播')).toBeVisible();
    await expect(ssdp(page)).toBeChecked();
    expect(await readAsAdmin(standin, '/api/v1/admin/discovery')).toMatchObject({ udp_enabled: false, ssdp_enabled: true, active_probe_port: 0 });
  });

  test('a failed load offers a retry', async ({ page, appUrl, standin }) => {
    await standin.control('/__standin/fail', { path: '/api/v1/admin/discovery', method: 'GET', status: 503, body: { error: 'unavailable' } });
    await openGeneral(page, appUrl);
    await expect(udp(page)).toBeDisabled();
    await expect(ssdp(page)).toBeDisabled();
    await page.getByRole('button', { name: '重试' }).click();
    await expect(udp(page)).toBeEnabled();
    await expect(ssdp(page)).toBeEnabled();
    await expect(page.getByRole('button', { name: '重试' })).toHaveCount(0);
  });
});
