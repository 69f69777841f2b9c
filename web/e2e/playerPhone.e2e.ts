import { expect, signInAsAdmin, test } from './fixtures';

test.use({ viewport: { width: 390, height: 844 } });
test.describe.configure({ timeout: 180_000 });

test('the phone player bar offers lyrics beside its other controls, all inside the bar', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  const bar = page.getByRole('region', { name: '音乐播放器' });
  const lyrics = bar.getByRole('button', { name: '查看歌词' });
  await expect(lyrics).toBeVisible();
  await expect(lyrics).toBeDisabled();

  const first = page.getByRole('button', { name: /^播放 / }).first();
  const title = ((await first.getAttribute('aria-label')) ?? '').replace(/^播放 /, '');
  await first.click();
  await expect(bar.getByText(title, { exact: true })).toBeVisible();
  await expect(lyrics).toBeEnabled();

  // Every control the phone bar shows fits inside it, none on top of another.
  const box = (await bar.boundingBox())!;
  const visible = await bar.getByRole('button').filter({ visible: true }).all();
  const boxes = await Promise.all(visible.map(async (b) => ({ name: await b.getAttribute('aria-label'), ...(await b.boundingBox())! })));
  expect(boxes.map((b) => b.name)).toEqual(expect.arrayContaining(['暂停', '下一首', '查看歌词', '打开播放页面']));
  for (const b of boxes) {
    expect(b.x, `${b.name} starts inside the bar`).toBeGreaterThanOrEqual(box.x);
    expect(b.x + b.width, `${b.name} ends inside the bar`).toBeLessThanOrEqual(box.x + box.width + 0.5);
  }
  const buttons = boxes.filter((b) => b.name !== '打开播放页面').sort((a, b) => a.x - b.x);
  for (let i = 1; i < buttons.length; i++) expect(buttons[i].x).toBeGreaterThanOrEqual(buttons[i - 1].x + buttons[i - 1].width - 0.5);

  await lyrics.click();
  const drawer = page.getByRole('dialog', { name: '歌词' });
  await expect(drawer.getByText(title, { exact: true })).toBeVisible();
  await drawer.getByRole('button', { name: '关闭歌词' }).click();
  await expect(drawer).toBeHidden();
});
