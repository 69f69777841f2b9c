// The first-run guide on a server with no library: every step to a running scan, and only once.
import type { Page } from '@playwright/test';
import type { Locator } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test, type Standin } from './fixtures';

const panel = (page: Page) => page.getByRole('region', { name: '首次使用引导' }).getByRole('dialog');
const nav = (page: Page) => page.getByRole('navigation', { name: '主导航' });

/** The first class of the element a click at the middle of `target` would reach. */
async function hitAt(page: Page, target: Locator): Promise<string> {
  const box = (await target.boundingBox())!;
  return page.evaluate(([x, y]) => document.elementFromPoint(x!, y!)?.closest('button, .guide__mask')?.classList[0] ?? '', [box.x + box.width / 2, box.y + box.height / 2]);
}

async function freshServer(standin: Standin) {
  await standin.control('/__standin/reset', { accounts: 'admin', fresh: true });
}

async function expectStep(page: Page, n: number, title: string) {
  await expect(panel(page).getByText(`第 ${n} / 7 步`)).toBeVisible();
  await expect(panel(page).getByRole('heading', { name: title })).toBeVisible();
}

test('a new administrator is guided from nothing to a running scan, and the guide never returns', async ({ page, standin }) => {
  await freshServer(standin);
  await signInAsAdmin(page);
  await expectStep(page, 1, '先打开设置');
  // clicks land on the highlighted control, and on a mask everywhere else
  await expect.poll(() => hitAt(page, page.getByRole('button', { name: '设置模式' }))).toBe('mode-switch__button');
  expect(await hitAt(page, page.getByRole('button', { name: '音乐模式' }))).toBe('guide__mask');

  await page.getByRole('button', { name: '设置模式' }).click();
  await expectStep(page, 2, '选择媒体类型');
  await panel(page).getByRole('button', { name: '音乐' }).click();
  await expectStep(page, 3, '进入库管理');
  await expect(page.getByRole('heading', { name: '通用设置' })).toBeVisible();
  await nav(page).getByRole('button', { name: '音乐库' }).click();
  await expectStep(page, 4, '创建第一个库');

  await expect(page.getByText('暂无曲库')).toBeVisible();
  await page.getByLabel('曲库名称').fill('我的音乐');
  await page.getByRole('button', { name: '创建曲库' }).click();
  await expectStep(page, 5, '添加媒体目录');

  const browser = page.locator('.library-browser');
  await browser.getByRole('button', { name: '展开授权根' }).first().click();
  await browser.locator('.dir-row').filter({ hasText: '/vol1/music' }).first().getByRole('button', { name: '加入', exact: true }).click();
  await expectStep(page, 6, '保存并行度');

  // the field beside the highlighted button takes the pointer and the keyboard
  const field = page.locator('[data-onboarding-scope]').filter({ has: page.locator('[data-onboarding-target="parallel-music"]') }).getByRole('spinbutton');
  await field.click();
  await field.fill('6');
  await page.keyboard.press('Tab');
  await expect(page.getByRole('button', { name: '保存处理并行度' })).toBeFocused();
  await page.keyboard.press('Enter');
  await expectStep(page, 7, '开始完整扫描');

  await page.getByRole('button', { name: '开始完整扫描' }).click();
  await expect(page.getByRole('region', { name: '首次使用引导' })).toHaveCount(0);
  await expect(page.locator('.ingest-card').getByRole('heading', { name: '歌曲处理进度' })).toBeVisible();
  expect(await readAsAdmin(standin, '/api/v1/admin/onboarding')).toEqual({ completed: true });

  await page.reload();
  await expect(nav(page)).toBeVisible();
  await expect(page.getByRole('region', { name: '首次使用引导' })).toHaveCount(0);
});

test('a library of the other kind does not move the guide on', async ({ page, standin }) => {
  await freshServer(standin);
  await signInAsAdmin(page);
  await page.getByRole('button', { name: '设置模式' }).click();
  await panel(page).getByRole('button', { name: '有声书' }).click();
  await expectStep(page, 3, '进入库管理');

  // the music section, reached by keyboard, is not the one the guide waits for
  await nav(page).getByRole('button', { name: '音乐库' }).focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('heading', { name: '音乐管理' })).toBeVisible();
  await expectStep(page, 3, '进入库管理');
  await page.getByLabel('曲库名称').focus();
  await page.keyboard.type('只是音乐');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('status').filter({ hasText: '曲库已创建' })).toBeVisible();
  await expectStep(page, 3, '进入库管理');

  await nav(page).getByRole('button', { name: '有声书库' }).click();
  await expectStep(page, 4, '创建第一个库');
  await page.getByLabel('曲库名称').fill('我的有声书');
  await page.getByRole('button', { name: '创建有声书库' }).click();
  await expectStep(page, 5, '添加媒体目录');
});

test('skipping ends the guide for good; a failure to record it keeps the guide', async ({ page, standin }) => {
  await freshServer(standin);
  await signInAsAdmin(page);
  await expectStep(page, 1, '先打开设置');
  await standin.control('/__standin/fail', { path: '/api/v1/admin/onboarding/complete', status: 500 });
  await panel(page).getByRole('button', { name: '跳过引导' }).click();
  await expect(page.locator('.notice').filter({ hasText: /^无法保存引导状态：/ })).toBeVisible();
  await expectStep(page, 1, '先打开设置');

  await panel(page).getByRole('button', { name: '跳过引导' }).click();
  await expect(page.getByRole('region', { name: '首次使用引导' })).toHaveCount(0);
  await page.reload();
  await expect(nav(page)).toBeVisible();
  await expect(page.getByRole('region', { name: '首次使用引导' })).toHaveCount(0);
});
