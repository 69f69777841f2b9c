import type { Page } from '@playwright/test';
import { expect, readAsAdminOrNull, signInAsAdmin, test, type Standin } from './fixtures';

test.describe.configure({ timeout: 240_000 });

interface ApiTrack {
  id: string;
  title: string;
  extension: string;
  cue_offset_ms?: number;
  parent_path?: string;
}

/** Plays a directly playable track transcoded; gives the bar's slider and the track's stream requests. */
async function playTranscoded(page: Page, appUrl: string, standin: Standin) {
  const { tracks } = (await readAsAdminOrNull(standin, '/api/v1/tracks?limit=300')) as { tracks: ApiTrack[] };
  const track = tracks.find((t) => !t.cue_offset_ms && !t.parent_path && ['flac', 'mp3', 'wav', 'ogg', 'm4a'].includes(t.extension))!;
  await page.addInitScript(() => localStorage.setItem('tunebarn.transcoding-settings.v1', JSON.stringify({ lanStrategy: 'transcode' })));
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByPlaceholder('搜索标题、艺术家、专辑或文件名…').fill(track.title);
  await page.getByRole('button', { name: `播放 ${track.title}`, exact: true }).first().click();
  const bar = page.getByRole('region', { name: '音乐播放器' });
  await expect(bar.getByRole('button', { name: '暂停', exact: true })).toBeVisible();

  const slider = bar.getByRole('slider', { name: '播放进度' });
  await expect(slider).toBeEnabled();
  const streams = async () =>
    ((await standin.control(`/__standin/requests?path=/api/v1/tracks/${track.id}/stream`, undefined, 'GET')) as { requests: Array<{ query: Record<string, string> }> })
      .requests;
  await expect.poll(async () => (await streams()).length).toBeGreaterThan(0);
  return { slider, streams };
}

test('arrow keys on a transcoded track ask the server for one stream when they stop, where they stopped', async ({ page, appUrl, standin }) => {
  const { slider, streams } = await playTranscoded(page, appUrl, standin);
  const before = (await streams()).length;
  await slider.focus();
  const from = await slider.evaluate((el) => (el as HTMLInputElement).valueAsNumber);
  // Four presses in one task, as a held key repeats them: a loaded machine can space presses sent
  // one by one wider than the quiet period.
  await slider.evaluate((el) => {
    for (let i = 0; i < 4; i++) el.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }));
  });
  await expect.poll(async () => (await streams()).length).toBe(before + 1);
  const start = Number((await streams()).at(-1)!.query.start_ms) / 1000;
  // Four 5-second steps from where playback was when the keys began (the input shows it to 0.1 s).
  expect(start).toBeGreaterThanOrEqual(from + 19.9);
  expect(start).toBeLessThan(from + 24);
  // Playback goes on from there, and no further stream was asked for the same keys.
  await expect.poll(() => slider.evaluate((el) => (el as HTMLInputElement).valueAsNumber)).toBeGreaterThan(start + 1);
  expect((await streams()).length).toBe(before + 1);
});

test('dragging the position of a transcoded track asks the server for one stream, at the release point', async ({ page, appUrl, standin }) => {
  const { slider, streams } = await playTranscoded(page, appUrl, standin);
  const before = (await streams()).length;

  const box = (await slider.boundingBox())!;
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width * 0.2, y);
  await page.mouse.down();
  for (const f of [0.3, 0.4, 0.5, 0.6, 0.7]) await page.mouse.move(box.x + box.width * f, y, { steps: 3 });
  // Released below the slider: the drag still ends there.
  await page.mouse.move(box.x + box.width * 0.7, y + 80);
  await page.mouse.up();

  await expect.poll(async () => (await streams()).length).toBe(before + 1);
  const max = Number(await slider.getAttribute('max'));
  const last = (await streams()).at(-1)!;
  expect(Number(last.query.start_ms) / 1000).toBeGreaterThan(max * 0.6);
  expect(last.query.transcode).toBe('mp3');
  await expect.poll(() => slider.evaluate((el) => (el as HTMLInputElement).valueAsNumber)).toBeGreaterThan(max * 0.6);
});

test('the full player takes the focus, keeps Tab inside, closes with Escape and gives the focus back', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByRole('button', { name: /^播放 / }).first().click();
  const bar = page.getByRole('region', { name: '音乐播放器' });
  const expand = bar.getByRole('button', { name: '打开完整播放页' });
  await expect(expand).toBeEnabled();
  await expand.focus();
  await page.keyboard.press('Enter');
  const player = page.getByRole('dialog', { name: '音乐播放器专属界面' });
  await expect(player.getByRole('button', { name: '返回' })).toBeFocused();
  // Tab and Shift+Tab go round the player's own controls, never into the page behind it.
  const inPlayer = () => page.evaluate(() => !!document.activeElement?.closest('.music-full-player'));
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    expect(await inPlayer()).toBe(true);
  }
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Shift+Tab');
    expect(await inPlayer()).toBe(true);
  }
  await player.getByRole('button', { name: '返回' }).focus();
  await page.keyboard.press('Escape');
  await expect(player).toBeHidden();
  await expect(expand).toBeFocused();
});
