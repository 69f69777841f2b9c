// Library management: scans with their progress and controls, mounting with its conflicts, and
// the settings record shared by several screens.
import type { Page } from '@playwright/test';
import { ADMIN, expect, signInAsAdmin, test, type Standin } from './fixtures';

async function openSection(page: Page, name: '音乐库' | '有声书库') {
  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name }).click();
}

const notice = (page: Page, text: string | RegExp) => page.getByRole('status').filter({ hasText: text });

/** Calls the stand-in as the administrator, as another screen or browser would. */
async function asAdmin(standin: Standin, method: string, path: string, body?: unknown): Promise<unknown> {
  const login = await fetch(`${standin.url}/api/v1/auth/login`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(ADMIN) });
  const { token } = (await login.json()) as { token: string };
  const res = await fetch(`${standin.url}${path}`, {
    method,
    headers: { 'X-Tunebarn-Token': `Bearer ${token}`, ...(body === undefined ? {} : { 'Content-Type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return res.json();
}

test('a full scan shows its progress and is paused, resumed and cancelled', async ({ page, standin }) => {
  // slow steps, so that the scan is still running when the controls are pressed
  await standin.control('/__standin/reset', { accounts: 'admin', scan_step_ms: 600 });
  await signInAsAdmin(page);
  await openSection(page, '音乐库');
  await expect(page.getByRole('heading', { name: '音乐管理' })).toBeVisible();

  await page.getByRole('button', { name: '开始完整扫描' }).click();
  await expect(notice(page, '完整扫描已开始，正在后台进行，可在下方查看进度')).toBeVisible();
  const card = page.locator('.ingest-card');
  await expect(card.getByRole('heading', { name: '歌曲处理进度' })).toBeVisible();
  await expect(page.getByRole('button', { name: '服务器正在扫描…' })).toBeDisabled();
  const extract = card.locator('.ingest-line').filter({ hasText: '本地标签提取' });
  await expect(extract).toContainText(/已处理 \d+ \/ \d+/);
  await expect(extract).toContainText('当前：');

  await card.getByRole('button', { name: '暂停' }).click();
  await expect(card.getByRole('button', { name: '继续' })).toBeVisible();
  const pausedAt = await extract.locator('.ingest-line__counts').textContent();
  await card.getByRole('button', { name: '继续' }).click();
  await expect(card.getByRole('button', { name: '暂停' })).toBeVisible();
  await expect(extract.locator('.ingest-line__counts')).not.toHaveText(pausedAt!);

  await card.getByRole('button', { name: '取消' }).click();
  await expect(page.locator('.ingest-card')).toHaveCount(0);
  await expect(page.getByRole('button', { name: '开始完整扫描' })).toBeEnabled();
  // a cancelled scan is not announced as complete
  await expect(notice(page, '扫描完成')).toHaveCount(0);
});

test('an audiobook scan reports books, and a scan that finishes announces the count', async ({ page }) => {
  await signInAsAdmin(page);
  await openSection(page, '有声书库');
  await expect(page.getByRole('heading', { name: '有声书管理' })).toBeVisible();
  await expect(page.getByText('当前书目')).toBeVisible();
  await page.getByRole('button', { name: '开始完整扫描' }).click();
  await expect(notice(page, /^完整扫描完成，共 [\d,]+ 本$/)).toBeVisible({ timeout: 30_000 });
  await expect(page.getByText('扫描器空闲')).toBeVisible();
});

test('mounting answers a conflict with its own message, one directory or several', async ({ page, standin }) => {
  await signInAsAdmin(page);
  await openSection(page, '音乐库');
  await page.getByLabel('曲库名称').fill('新曲库');
  await page.getByRole('button', { name: '创建曲库' }).click();
  await expect(notice(page, '曲库已创建')).toBeVisible();
  const item = page.locator('.library-item').filter({ hasText: '新曲库' });
  await expect(item).toHaveClass(/is-selected/);
  await item.getByRole('button', { name: '添加目录' }).click();

  const browser = page.locator('.library-browser');
  await expect(browser.getByText('可选择授权根本身')).toHaveCount(2);
  const downloads = browser.locator('.dir-row').filter({ has: page.getByLabel('选择目录 downloads') });
  await expect(browser.locator('.dir-row').filter({ hasText: '/vol1/music' }).first()).toContainText('已被 主曲库 曲库占用');

  // several at once that overlap each other: the server refuses with 409
  await downloads.getByRole('button', { name: '展开目录' }).click();
  await browser.getByLabel('选择目录 downloads').check();
  await browser.getByLabel('选择目录 incoming').check();
  await expect(browser.getByText('2 个已选')).toBeVisible();
  await browser.getByRole('button', { name: '加入已选' }).click();
  const inline = page.locator('.library-card').getByRole('alert');
  await expect(inline).toHaveText('所选目录与已有目录或彼此重叠，请调整选择后重试。');

  // one directory that the server finds overlapping
  await standin.control('/__standin/fail', { path: '/api/v1/admin/libraries/*', method: 'POST', status: 409, body: { error: 'directory overlaps' } });
  await browser.locator('.dir-row').filter({ hasText: '/vol1/Photos' }).getByRole('button', { name: '加入', exact: true }).click();
  await expect(inline).toHaveText('该目录与已有曲库目录重叠。');
  await expect(page.locator('.notice').filter({ hasText: '该目录与已有曲库目录重叠。' })).toBeVisible();

  // and without a conflict the directory is mounted and marked as taken
  await browser.getByRole('button', { name: '清空' }).click();
  await browser.locator('.dir-row').filter({ hasText: '/vol1/Photos' }).getByRole('button', { name: '加入', exact: true }).click();
  await expect(notice(page, '目录已加入曲库')).toBeVisible();
  await expect(browser.locator('.dir-row').filter({ hasText: '/vol1/Photos' })).toContainText('已被 新曲库 曲库占用');
  await expect(item).toContainText('1 个目录');
});

test('two screens saving the settings record one after the other keep both changes', async ({ page, standin }) => {
  await signInAsAdmin(page);
  await openSection(page, '音乐库');
  const field = page.locator('.library-admin').getByRole('spinbutton', { name: '并行任务数' }).last();
  await expect(field).toHaveValue('4');

  // the audiobook screen reads the record, then another screen changes the source rate meanwhile
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '有声书库' }).click();
  await expect(page.getByRole('heading', { name: '有声书管理' })).toBeVisible();
  await expect(field).toHaveValue('4');
  await asAdmin(standin, 'PUT', '/api/v1/tracks/scrape/settings', { ...(await asAdmin(standin, 'GET', '/api/v1/tracks/scrape/settings') as object), custom_source_requests_per_second: 12 });

  await field.fill('15');
  await field.blur();
  await expect(field).toHaveValue('10');
  await field.fill('7');
  await page.getByRole('button', { name: '保存处理并行度' }).click();
  await expect(notice(page, '入库处理并行度已保存')).toBeVisible();

  const record = (await asAdmin(standin, 'GET', '/api/v1/tracks/scrape/settings')) as Record<string, number>;
  expect(record.processing_concurrency).toBe(7);
  expect(record.custom_source_requests_per_second).toBe(12);
  // both editors of the screen show the saved value
  await expect(page.locator('.library-admin').getByRole('spinbutton', { name: '并行任务数' }).first()).toHaveValue('7');
});

test('renaming, removing a mounted directory and deleting ask first; the watcher switches', async ({ page }) => {
  await signInAsAdmin(page);
  await openSection(page, '音乐库');
  const archive = page.locator('.library-item').filter({ hasText: '收藏专辑' });
  // a directory gone from disk opens its library's list at once
  await expect(archive.getByText('含失效目录')).toBeVisible();
  await expect(archive.getByText('已失效 (磁盘目录已删除)')).toBeVisible();

  const dialogs: string[] = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void (dialog.type() === 'prompt' ? dialog.accept('旧专辑') : dialog.accept());
  });
  await archive.getByRole('button', { name: '重命名' }).click();
  await expect(notice(page, '曲库已重命名')).toBeVisible();
  const renamed = page.locator('.library-item').filter({ hasText: '旧专辑' });
  await expect(renamed).toContainText('2 个目录');

  await renamed.getByRole('button', { name: '移除 /vol2/old-disk' }).click();
  await expect(notice(page, '目录已从曲库移除')).toBeVisible();
  await expect(renamed).toContainText('1 个目录');
  await expect(renamed.getByText('含失效目录')).toHaveCount(0);

  await renamed.getByRole('button', { name: '删除' }).click();
  await expect(notice(page, '曲库已删除')).toBeVisible();
  await expect(page.locator('.library-item').filter({ hasText: '旧专辑' })).toHaveCount(0);
  expect(dialogs).toEqual(['新的曲库名称', '从曲库移除此挂载目录？磁盘文件不会被删除。', '删除曲库“旧专辑”？仅移除索引，不删除磁盘文件。']);

  const watch = page.locator('.watch-card');
  await expect(watch.getByText('正在监听音乐目录')).toBeVisible();
  await watch.getByRole('checkbox', { name: '已启用自动热更新' }).click();
  await expect(notice(page, '已关闭自动热更新')).toBeVisible();
  await expect(watch.getByText('自动热更新已关闭')).toBeVisible();
  await expect(watch.getByRole('checkbox', { name: '启用自动热更新' })).not.toBeChecked();
});
