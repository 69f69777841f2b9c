import { ADMIN, expect, NEWBIE, openLogin, signIn, signInAsAdmin, signInThroughForm, test } from './fixtures';

const SESSION_ENDED = '登录状态已失效，请重新登录。';

test('the first administrator is created from the register screen', async ({ page, appUrl, standin }) => {
  await standin.reset({ accounts: 'none' });
  await page.goto(appUrl);
  await expect(page.getByRole('heading', { name: '创建管理员账户' })).toBeVisible();
  await expect(page.getByText('首次初始化')).toBeVisible();

  const cases = [
    { password: '12345', confirm: '12345', error: '密码至少需要 6 个字符' },
    { password: '1234567', confirm: '7654321', error: '两次输入的密码不一致' },
    // The client lets 6 characters through; the server asks for 12.
    { password: 'short-pw', confirm: 'short-pw', error: '密码至少需要 12 个字符' },
  ];
  await page.getByPlaceholder('请输入用户名').fill('owner');
  for (const c of cases) {
    await page.getByPlaceholder('请输入密码').fill(c.password);
    await page.getByPlaceholder('请再次输入密码').fill(c.confirm);
    await page.getByRole('button', { name: '创建账户并进入' }).click();
    await expect(page.getByRole('alert')).toHaveText(c.error);
  }

  await page.getByPlaceholder('请输入密码').fill('a-long-passphrase');
  await page.getByPlaceholder('请再次输入密码').fill('a-long-passphrase');
  // The notice lives 4.5 s: on a busy machine the shell may take longer to appear, so wait for it from the click.
  const welcomed = page.getByRole('status').filter({ hasText: '登录成功' }).waitFor();
  await page.getByRole('button', { name: '创建账户并进入' }).click();
  await welcomed;
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await expect(page.getByRole('button', { name: '账户与服务状态' })).toContainText('owner');
});

test('a wrong password is refused without ending a session; the right one signs in', async ({ page, appUrl }) => {
  await signIn(page, appUrl, { username: ADMIN.username, password: 'not-the-password' });
  await expect(page.getByRole('alert')).toHaveText('账号或密码错误');
  await expect(page.getByText(SESSION_ENDED)).toHaveCount(0);

  await page.getByPlaceholder('请输入密码').fill(ADMIN.password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await expect(page.getByRole('heading', { name: '音乐发现' })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.auth-token'))).toBeTruthy();
});

test('an empty form is checked in the browser before anything is sent', async ({ page, appUrl }) => {
  await openLogin(page, appUrl);
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await expect(page.getByRole('alert')).toHaveText('请输入用户名');
  await page.getByPlaceholder('请输入用户名').fill('admin');
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await expect(page.getByRole('alert')).toHaveText('请输入密码');
});

test('a QR code confirmed by another client signs in', async ({ page, appUrl, standin }) => {
  await openLogin(page, appUrl);
  const ticket = page.waitForResponse((r) => r.url().includes('/api/v1/auth/qr/sessions'));
  await page.getByRole('tab', { name: '二维码登录' }).click();
  const { qr_token } = (await (await ticket).json()) as { qr_token: string };
  await expect(page.getByAltText('Tunebarn 登录二维码')).toBeVisible();
  await expect(page.getByText('请使用已登录的客户端扫码')).toBeVisible();
  await standin.control('/__standin/qr/confirm', { qr_token, username: ADMIN.username });
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await expect(page.getByRole('status').filter({ hasText: '登录成功' })).toBeVisible();
});

test('the session survives a reload', async ({ page, appUrl }) => {
  await signInThroughForm(page, appUrl);
  await page.reload();
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toHaveCount(0);
});

test('a 401 answer while signed in ends the session', async ({ page, appUrl, standin }) => {
  await signInAsAdmin(page, appUrl);
  const noticeShown = page.getByRole('alert').filter({ hasText: SESSION_ENDED }).waitFor();
  // The next read of the media features (a mode change, or the library list arriving) meets a 401.
  await standin.control('/__standin/fail', { path: '/api/v1/features/status', status: 401, body: { error: 'unauthorized' } });
  await page.getByRole('button', { name: '设置模式' }).click({ timeout: 3_000 }).catch(() => undefined);
  await noticeShown;
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.auth-token'))).toBeNull();
});

test('a stale token found at start leads to the login screen', async ({ page, appUrl }) => {
  await page.goto(appUrl);
  // The first page must be done with its own start, or it finds the token and ends it itself.
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
  await page.evaluate(() => localStorage.setItem('oakreel.auth-token', 'stale-token'));
  await page.reload();
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
  await expect(page.getByRole('alert').filter({ hasText: SESSION_ENDED })).toBeVisible();
  expect(await page.evaluate(() => [localStorage.getItem('tunebarn.auth-token'), localStorage.getItem('oakreel.auth-token')])).toEqual([null, null]);
});

test('signing out from the account chip returns to the login screen for good', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '账户与服务状态' }).click();
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
  await page.reload();
  await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
});

test('an initial password must be changed first', async ({ page, appUrl }) => {
  await signIn(page, appUrl, NEWBIE);
  await expect(page.getByRole('status').filter({ hasText: '请先修改初始密码' })).toBeVisible();
  await expect(page.getByRole('heading', { name: '请先设置新的登录密码' })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.appMode'))).toBe('settings');

  const save = page.getByRole('button', { name: '保存新密码' });
  await page.getByLabel('新密码', { exact: true }).fill('12345');
  await save.click();
  await expect(page.getByRole('alert')).toHaveText('密码至少需要 6 个字符');
  await page.getByLabel('新密码', { exact: true }).fill('a-brand-new-secret');
  await page.getByLabel('确认新密码').fill('something-else');
  await save.click();
  await expect(page.getByRole('alert')).toHaveText('两次输入的密码不一致');
  await page.getByLabel('确认新密码').fill('a-brand-new-secret');
  await save.click();
  await expect(page.getByRole('heading', { name: '请先设置新的登录密码' })).toHaveCount(0);

  await page.getByRole('button', { name: '退出当前账户' }).click();
  await signIn(page, appUrl, { username: NEWBIE.username, password: 'a-brand-new-secret' });
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
});
