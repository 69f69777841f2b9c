import { expect, readAsAdminOrNull, signInAsAdmin, test, type Standin } from './fixtures';

test.describe.configure({ timeout: 180_000 });

// A directly streamed track whose lyrics change line several times in the first 15 seconds.
async function trackWithEarlyLines(standin: Standin): Promise<{ id: string; title: string } | undefined> {
  const { tracks } = (await readAsAdminOrNull(standin, '/api/v1/tracks?limit=300')) as {
    tracks: Array<{ id: string; title: string; extension: string; has_lyrics?: boolean; cue_offset_ms?: number; parent_path?: string }>;
  };
  for (const t of tracks) {
    if (!t.has_lyrics || t.cue_offset_ms || t.parent_path || !['flac', 'mp3', 'wav', 'ogg', 'm4a'].includes(t.extension)) continue;
    const answer = (await readAsAdminOrNull(standin, `/api/v1/tracks/${t.id}/lyrics`)) as { content?: string } | null;
    const early = [...(answer?.content ?? '').matchAll(/^\[00:(\d{2})[.:]\d{2,3}\]\S/gm)].filter((m) => Number(m[1]) < 15);
    if (early.length >= 4) return t;
  }
  return undefined;
}

test('the lyrics drawer paints one current line while playback moves on under a resting pointer', async ({ page, appUrl, standin }) => {
  const track = await trackWithEarlyLines(standin);
  test.skip(!track, 'no track with early timed lyrics in the seeded library');
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByPlaceholder('搜索标题、艺术家、专辑或文件名…').fill(track!.title);
  await page.getByRole('button', { name: `播放 ${track!.title}`, exact: true }).first().click();
  await page.getByRole('region', { name: '音乐播放器' }).getByRole('button', { name: '查看歌词' }).click();
  const drawer = page.getByRole('dialog', { name: '歌词' });
  await expect(drawer.getByText('同步歌词', { exact: false })).toBeVisible();

  // The pointer rests on the lines, as a reader's does, while they change and scroll beneath it.
  const lines = drawer.locator('.lyrics-drawer__lines');
  const box = (await lines.boundingBox())!;
  await page.mouse.move(box.x + 60, box.y + Math.min(box.height / 2, 160));

  const seen = new Set<string>();
  for (let i = 0; i < 40; i++) {
    const sample = await lines.evaluate((list) => {
      const all = [...list.querySelectorAll<HTMLElement>('.lyrics-line')];
      const painted = all.filter((l) => !/^(transparent|rgba\(\d+, \d+, \d+, 0\))$/.test(getComputedStyle(l).backgroundColor));
      return {
        active: all.filter((l) => l.classList.contains('is-active')).map((l) => l.dataset.lineIndex ?? ''),
        painted: painted.map((l) => l.dataset.lineIndex ?? ''),
      };
    });
    expect(sample.active.length).toBeLessThanOrEqual(1);
    expect(sample.painted, 'only the current line has a background').toEqual(sample.active);
    sample.active.forEach((index) => seen.add(index));
    if (seen.size >= 3 && i >= 20) break;
    await page.waitForTimeout(200);
  }
  expect(seen.size, 'the current line moved during the check').toBeGreaterThanOrEqual(2);
});
