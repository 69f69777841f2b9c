import { readFile } from 'node:fs/promises';
import type { Page } from '@playwright/test';
import { LATEST_RELEASE_URL } from '../src/admin/about/aboutConfig';
import { expect, signInAsAdmin, test } from './fixtures';

// Requests answered by a service worker would slip past page.route.
test.use({ serviceWorkers: 'block' });

async function openAbout(page: Page, appUrl: string): Promise<void> {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('button', { name: /关于/ }).click();
  await expect(page.getByRole('heading', { name: '软件信息' })).toBeVisible();
}

test.describe('update check', () => {
  for (const [name, answer, expected] of [
    ['a newer release by number, not by text', { status: 200, body: { tag_name: 'v0.2.10', html_url: 'https://example.org/releases/v0.2.10' } }, '发现 v0.2.10，前往下载'],
    ['the same release', { status: 200, body: { tag_name: '0.2.8' } }, '当前已是最新版本。'],
    ['a refusal', { status: 403, body: { message: 'rate limited' } }, '检查更新失败，请稍后重试。'],
  ] as const) {
    test(name, async ({ page, appUrl }) => {
      let accept = '';
      let token: string | undefined;
      await page.route(LATEST_RELEASE_URL, async (route) => {
        accept = route.request().headers()['accept'] ?? '';
        token = route.request().headers()['x-tunebarn-token'];
        await route.fulfill({ status: answer.status, contentType: 'application/json', body: JSON.stringify(answer.body) });
      });
      await openAbout(page, appUrl);
      await page.getByRole('button', { name: '检查更新' }).click();
      await expect(page.getByText(expected)).toBeVisible();
      expect(accept).toBe('application/vnd.github+json');
      expect(token).toBeUndefined();
      if (answer.status === 200 && expected.startsWith('发现')) {
        await expect(page.getByRole('link', { name: expected })).toHaveAttribute('href', 'https://example.org/releases/v0.2.10');
      }
      await expect(page.getByRole('button', { name: '检查更新' })).toBeEnabled();
    });
  }

  test('an unreachable service reads as a failure', async ({ page, appUrl }) => {
    await page.route(LATEST_RELEASE_URL, (route) => route.abort('internetdisconnected'));
    await openAbout(page, appUrl);
    await page.getByRole('button', { name: '检查更新' }).click();
    await expect(page.getByText('检查更新失败，请稍后重试。')).toBeVisible();
  });
});

test('the diagnostic log downloads with its header and the server log of the last hour', async ({ page, appUrl }) => {
  await openAbout(page, appUrl);
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: '导出最近1小时日志' }).click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/^tunebarn-logs-\d{8}-\d{6}\.txt$/);
  const text = await readFile((await file.path())!, 'utf8');
  const lines = text.split('\n');
  expect(lines[0]).toBe('='.repeat(80));
  expect(lines[1]).toBe('Tunebarn 诊断日志 (Tunebarn Diagnostic Log)');
  const stamp = file.suggestedFilename().match(/(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})/)!.slice(1);
  expect(lines[2]).toBe(`客户端导出时间: ${stamp[0]}-${stamp[1]}-${stamp[2]} ${stamp[3]}:${stamp[4]}:${stamp[5]}`);
  expect(lines[3]).toBe('网页端版本:     v0.2.8');
  expect(lines[4]).toBe(`浏览器环境:     ${await page.evaluate(() => navigator.userAgent)}`);
  expect(lines[5]).toBe(`页面地址:       ${page.url()}`);
  expect(lines[6]).toMatch(/^屏幕分辨率: {5}\d+x\d+ \(dpr: [\d.]+\)$/);
  expect(lines[7]).toBe('='.repeat(80));
  expect(lines[8]).toBe('');
  // the server's part: the requests of this session, sign-in among them
  expect(lines.slice(9).join('\n')).toContain('path=/api/v1/auth/login');
  await expect(page.getByText('日志已导出到下载文件。')).toBeVisible();
});

test('a failed export says why and offers the button again', async ({ page, appUrl, standin }) => {
  await openAbout(page, appUrl);
  await standin.control('/__standin/fail', { path: '/api/v1/system/logs', status: 500, body: 'boom' });
  await page.getByRole('button', { name: '导出最近1小时日志' }).click();
  await expect(page.getByText('请求失败（HTTP 500）')).toBeVisible();
  await expect(page.getByRole('button', { name: '导出最近1小时日志' })).toBeEnabled();
});

test('joining the community shows the group picture', async ({ page, appUrl }) => {
  await openAbout(page, appUrl);
  await page.context().route('https://qm.qq.com/**', (route) => route.fulfill({ status: 200, body: 'ok' }));
  const popup = page.waitForEvent('popup');
  await page.getByRole('button', { name: '加入 QQ 群' }).click();
  await (await popup).close();
  const picture = page.getByAltText('琴坞 Tunebarn QQ 群二维码');
  await expect(picture).toBeVisible();
  await expect.poll(() => picture.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(0);
  await expect.poll(() => page.getByAltText('Tunebarn 琴坞赞赏码').evaluate((img: HTMLImageElement) => (img.scrollIntoView(), img.naturalWidth))).toBeGreaterThan(0);
});
