import { expect, readAsAdmin, signInAsAdmin, test } from './fixtures';

interface ApiTrack {
  id: string;
}

interface Scan {
  groups: Array<{ keep_track: ApiTrack; duplicate_tracks: ApiTrack[] }>;
}

test.describe.configure({ timeout: 240_000 });

test('duplicate cleanup hides the surplus copies and keeps the chosen ones', async ({ page, appUrl, standin }) => {
  const scan = await readAsAdmin<Scan>(standin, '/api/v1/tracks/duplicates?strategy=min_size');
  expect(scan.groups.length).toBeGreaterThan(0);
  const [first] = scan.groups;
  const spared = first.duplicate_tracks[0];
  const surplus = scan.groups.flatMap((g) => g.duplicate_tracks).filter((t) => t.id !== spared.id);

  await signInAsAdmin(page, appUrl);
  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /账户/ }).click();
  const finder = page.getByRole('region', { name: '曲库查重去重' });
  await finder.getByLabel('保留策略：').selectOption('min_size');
  await finder.getByRole('button', { name: '扫描重复歌曲' }).click();
  await expect(finder.getByText(`发现 ${scan.groups.length} 组重复`)).toBeVisible();

  // Spare one copy of the first group as well: its checkbox is cleared.
  await finder.locator('.duplicate-group').first().getByRole('checkbox').first().uncheck();
  await finder.getByRole('button', { name: `一键批量隐藏选中的 ${surplus.length} 首重复项` }).click();
  await expect(finder.getByRole('status')).toContainText(`已成功隐藏 ${surplus.length} 首重复歌曲！`);
  await expect(finder.getByRole('status')).toContainText('永久物理删除');

  const visible = new Set((await readAsAdmin<{ ids: string[] }>(standin, '/api/v1/tracks/ids')).ids);
  for (const g of scan.groups) expect(visible.has(g.keep_track.id)).toBe(true);
  expect(visible.has(spared.id)).toBe(true);
  for (const t of surplus) expect(visible.has(t.id)).toBe(false);
  // Only the spared copy's group is left.
  await expect(finder.getByText('发现 1 组重复')).toBeVisible();
  await expect(page.getByRole('region', { name: '我的隐藏歌曲' }).getByText(`已隐藏 ${surplus.length} 首，仅影响当前账户。`)).toBeVisible();
});
