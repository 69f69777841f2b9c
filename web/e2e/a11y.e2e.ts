// Every screen, overlay and open menu, in both themes and at phone width, passes axe-core
// without a serious or critical violation.
import AxeBuilder from '@axe-core/playwright';
import type { Page } from '@playwright/test';
import { expect, signInAsAdmin, test } from './fixtures';

// axe takes seconds per screen in a software-rendered browser on a shared machine.
test.describe.configure({ timeout: 900_000 });

interface Finding {
  screen: string;
  rule: string;
  impact: string;
  help: string;
  nodes: string[];
}

class Audit {
  readonly findings: Finding[] = [];
  constructor(private readonly page: Page) {}

  /** Checks the page, or only `within` (an overlay or menu over a page checked already). */
  async check(screen: string, within?: string): Promise<void> {
    const builder = new AxeBuilder({ page: this.page });
    if (within) builder.include(within);
    const result = await builder.analyze();
    for (const v of result.violations) {
      if (v.impact !== 'serious' && v.impact !== 'critical') continue;
      console.log(`axe: ${screen}: ${v.id} (${v.impact}) ${v.nodes.length} nodes, e.g. ${v.nodes[0]?.target.join(' ')}`);
      this.findings.push({
        screen,
        rule: v.id,
        impact: v.impact,
        help: v.help,
        nodes: v.nodes.slice(0, 4).map((n) => `${n.target.join(' ')} ${n.failureSummary?.split('\n').slice(1, 2).join('') ?? ''}`.trim()),
      });
    }
  }
}

const nav = (page: Page) => page.getByRole('navigation', { name: '主导航' });

/** Opens each entry of the main navigation in turn and checks what it shows. */
async function everyNavEntry(page: Page, audit: Audit, prefix: string): Promise<void> {
  const entries = nav(page).getByRole('button');
  const count = await entries.count();
  for (let i = 0; i < count; i++) {
    const entry = entries.nth(i);
    const name = (await entry.getAttribute('aria-label')) ?? (await entry.innerText()).split('\n')[0];
    await entry.click();
    await expect(entry).toHaveAttribute('aria-current', 'page');
    await expect(page.locator('.app-content')).not.toBeEmpty();
    await audit.check(`${prefix} ${name}`);
  }
}

async function openLibrary(page: Page): Promise<string> {
  await nav(page).getByRole('button', { name: /曲目/ }).click();
  const first = page.locator('.track-table tbody tr.track-row').first().locator('strong').first();
  await expect(first).not.toBeEmpty();
  return (await first.textContent())!;
}

/** Opens the client in `theme` with animations off and the smallest track page. */
async function prepare(page: Page, theme: 'light' | 'dark'): Promise<void> {
  await page.addInitScript((t) => {
    // Animations off: a panel caught half faded in would fail the contrast check at random.
    localStorage.setItem('tunebarn.ui-preferences.v1', JSON.stringify({ theme: t, reducedMotion: true }));
    // The smallest page: axe takes seconds per hundred controls.
    localStorage.setItem('tunebarn.trackPageSize', '20');
  }, theme);
}

async function signInShell(page: Page, appUrl: string): Promise<void> {
  await signInAsAdmin(page, appUrl);
  await expect(nav(page)).toBeVisible();
}

/** Plays `title` from the library; gives the player bar. */
async function play(page: Page, title: string) {
  await page.getByRole('button', { name: `播放 ${title}`, exact: true }).first().click();
  const bar = page.getByRole('region', { name: '音乐播放器' });
  // The phone bar has no position slider: the title tells the track is loaded.
  await expect(bar).toContainText(title);
  return bar;
}

for (const theme of ['light', 'dark'] as const) {
  test.describe(`axe, ${theme} theme`, () => {
    let audit: Audit;
    test.beforeEach(async ({ page }) => {
      await prepare(page, theme);
      audit = new Audit(page);
    });
    test.afterEach(() => {
      expect(audit.findings).toEqual([]);
    });

    test('sign-in, both methods', async ({ page, appUrl }) => {
      await page.goto(appUrl);
      await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
      await expect(page.locator('html')).toHaveAttribute('data-theme', theme);
      await audit.check('sign-in, password');
      await page.getByRole('tab', { name: '二维码登录' }).click();
      await expect(page.getByText('二维码将在短时间后失效')).toBeVisible();
      await audit.check('sign-in, QR code');
    });

    test('music views, the track menu and the library drawers', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      await everyNavEntry(page, audit, 'music:');

      const title = await openLibrary(page);
      await page.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
      await expect(page.getByRole('menu')).toBeVisible();
      await audit.check('library, track menu open', '.track-menu');
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: `刮削 ${title} 的元数据` }).click();
      const scrape = page.getByRole('dialog', { name: '匹配元数据' });
      await expect(scrape.getByText(/个候选结果|没有找到合适候选|无法获取刮削候选/)).toBeVisible();
      await audit.check('scrape drawer', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(scrape).toHaveCount(0);

      await page.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
      await page.getByRole('menuitem', { name: '编辑信息' }).click();
      const edit = page.getByRole('dialog', { name: '编辑歌曲信息' });
      await expect(edit.getByLabel('标题')).toHaveValue(title);
      await audit.check('edit drawer', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(edit).toHaveCount(0);
    });

    test('player bar, lyrics drawer, queue and the full player', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      const title = await openLibrary(page);
      const bar = await play(page, title);
      await audit.check('player bar', '.music-player-bar');

      await bar.getByRole('button', { name: '查看歌词' }).click();
      const lyrics = page.getByRole('dialog', { name: '歌词' });
      await expect(lyrics.locator('.empty-state, .lyrics-drawer__lines, .error-box').first()).toBeVisible();
      await expect(lyrics.getByText('正在读取歌词')).toHaveCount(0);
      await audit.check('lyrics drawer', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(lyrics).toHaveCount(0);

      await bar.getByRole('button', { name: /^打开播放队列/ }).click();
      await expect(page.locator('.app-content').getByRole('heading', { name: '播放队列' })).toBeVisible();
      await audit.check('queue section');

      await bar.getByRole('button', { name: '打开完整播放页' }).click();
      const full = page.getByRole('dialog', { name: '音乐播放器专属界面' });
      await expect(full.getByRole('button', { name: '返回' })).toBeFocused();
      await audit.check('full player, cover', '.music-full-player');
      await full.getByRole('button', { name: '点击封面显示歌词' }).click();
      await audit.check('full player, lyrics', '.music-full-player');
      await full.getByRole('button', { name: '播放队列', exact: true }).click();
      await expect(full.getByText(/^共 \d+ 首$/)).toBeVisible();
      await audit.check('full player, queue', '.music-full-player');
      await full.getByRole('button', { name: '歌词显示与颜色设置' }).click();
      await audit.check('full player, lyric settings', '.lyric-settings');
    });

    test('library sections: favourites, playlists, albums, artists, folders', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      await openLibrary(page);
      const section = async (label: string) => {
        await page.getByRole('navigation', { name: '曲库分区' }).getByRole('button', { name: label }).click();
      };
      await section('我的收藏');
      await expect(page.locator('.track-table tbody tr.track-row').first()).toBeVisible();
      await audit.check('favourites section');
      await section('歌单');
      await expect(page.getByLabel('新歌单名称')).toBeVisible();
      await audit.check('playlists section');
      await page.getByRole('button', { name: /Late Night/ }).click();
      await expect(page.getByRole('button', { name: '导出 M3U' })).toBeEnabled();
      await audit.check('playlist detail');
      await section('专辑');
      await expect(page.getByRole('list', { name: '专辑列表' }).getByRole('button').first()).toBeVisible();
      await audit.check('albums section');
      await page.getByRole('list', { name: '专辑列表' }).getByRole('button').first().click();
      await expect(page.getByRole('button', { name: '返回专辑' })).toBeVisible();
      await audit.check('album detail');
      await section('艺术家');
      await expect(page.getByRole('list', { name: '艺术家列表' }).getByRole('button').first()).toBeVisible();
      await audit.check('artists section');
      await section('按目录浏览');
      await page.getByRole('list', { name: '曲库列表' }).getByRole('button').first().click();
      await expect(page.getByRole('list', { name: '挂载目录' })).toBeVisible();
      await audit.check('folders, mounts');
      await page.getByRole('list', { name: '挂载目录' }).getByRole('button').first().click();
      await expect(page.getByRole('navigation', { name: '目录位置' })).toBeVisible();
      await audit.check('folders, a folder');
      await page.setViewportSize({ width: 375, height: 740 });
      await audit.check('phone: folders, a folder');
      await section('歌单');
      await audit.check('phone: playlists section');
    });

    test('settings sections and the mobile QR dialog', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      await page.getByRole('button', { name: '设置模式' }).click();
      await everyNavEntry(page, audit, 'settings:');

      await nav(page).getByRole('button', { name: /账户/ }).click();
      await page.getByRole('button', { name: '显示登录二维码' }).click();
      const qr = page.getByRole('dialog', { name: '移动端扫码登录' });
      await expect(qr.getByAltText('移动端扫码登录二维码')).toBeVisible();
      await audit.check('account, mobile QR dialog', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(qr).toHaveCount(0);

      await nav(page).getByRole('button', { name: /用户与权限/ }).click();
      await page.getByRole('article', { name: 'listener' }).getByRole('button', { name: '删除用户' }).click();
      const removal = page.getByRole('dialog', { name: '删除 listener' });
      await expect(removal.getByText('12 首歌曲 · 1.5 GB')).toBeVisible();
      await audit.check('users, deletion dialog', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(removal).toHaveCount(0);
    });

    test('library management with its directory tree, and the first-run guide', async ({ page, appUrl, standin }) => {
      await signInShell(page, appUrl);
      await page.getByRole('button', { name: '设置模式' }).click();
      await nav(page).getByRole('button', { name: /音乐库/ }).click();
      await page.locator('.library-item').first().getByRole('button', { name: '添加目录' }).click();
      await expect(page.locator('.library-browser').getByText('可选择授权根本身')).toHaveCount(2);
      await audit.check('music libraries, directory tree open');
      await page.setViewportSize({ width: 375, height: 740 });
      await audit.check('phone: music libraries, directory tree open');

      await standin.control('/__standin/reset', { accounts: 'admin', fresh: true });
      await signInShell(page, appUrl);
      const guide = page.getByRole('region', { name: '首次使用引导' });
      await expect(guide.getByText('先打开设置')).toBeVisible();
      await audit.check('phone: first-run guide', '.guide__panel');
    });

    test('audiobook shelf, book detail, player bar, full player and skip settings', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      await page.getByRole('button', { name: '听书模式' }).click();
      await expect(page.locator('.work-card').first()).toBeVisible();
      await audit.check('audiobooks: shelf');
      await nav(page).getByRole('button', { name: /按目录访问/ }).click();
      await page.getByRole('button', { name: /^打开有声书库/ }).first().click();
      await expect(page.locator('.work-card').first()).toBeVisible();
      await audit.check('audiobooks: folder');
      await page.locator('.work-card', { has: page.locator('.work-card__badge', { hasText: /章$/ }) }).first().click();
      await expect(page.getByRole('button', { name: '继续播放' })).toBeVisible();
      await audit.check('audiobooks: detail');
      await page.getByRole('button', { name: '继续播放' }).click();
      const full = page.getByRole('dialog', { name: '有声书播放器专属界面' });
      await expect(full.getByRole('button', { name: '暂停' })).toBeVisible();
      await audit.check('audiobooks: full player', 'dialog[open]');
      await full.getByRole('button', { name: '章节列表', exact: true }).click();
      await audit.check('audiobooks: full player, chapters', 'dialog[open]');
      await full.getByRole('button', { name: '跳过片头片尾设置' }).click();
      await expect(page.getByRole('dialog', { name: '跳过片头片尾设置' })).toBeVisible();
      await audit.check('audiobooks: skip settings', '.skip-dialog');
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      const bar = page.getByRole('region', { name: '有声书播放器' });
      await expect(bar).toBeVisible();
      await audit.check('audiobooks: player bar', '.audiobook-player-bar');
      await page.setViewportSize({ width: 375, height: 740 });
      await audit.check('phone: audiobooks detail and player bar');
      await bar.getByRole('button', { name: '打开完整播放器', exact: true }).click();
      await expect(full).toBeVisible();
      await audit.check('phone: audiobooks full player', 'dialog[open]');
    });

    test('discovery, the listening report, hidden tracks and the duplicate finder, wide and at phone width', async ({ page, appUrl }) => {
      await signInShell(page, appUrl);
      await expect(page.getByRole('region', { name: '猜你喜欢', exact: true })).toBeVisible();
      await audit.check('discovery');
      await nav(page).getByRole('button', { name: /报告/ }).click();
      await expect(page.getByRole('list', { name: '听歌统计' })).toBeVisible();
      await audit.check('report, month view');
      await page.getByRole('button', { name: '连续视图' }).click();
      await audit.check('report, continuous view');

      const title = await openLibrary(page);
      await page.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
      await page.getByRole('menuitem', { name: '从我的曲库隐藏' }).click();
      await page.getByRole('button', { name: '设置模式' }).click();
      await nav(page).getByRole('button', { name: /账户/ }).click();
      await expect(page.getByText('已隐藏 1 首，仅影响当前账户。')).toBeVisible();
      await page.getByRole('button', { name: '扫描重复歌曲' }).click();
      await expect(page.getByText(/^发现 \d+ 组重复$/)).toBeVisible();
      await audit.check('account, hidden tracks and duplicate finder');

      await page.setViewportSize({ width: 375, height: 740 });
      await audit.check('phone: account, hidden tracks and duplicate finder');
      await page.getByRole('button', { name: '音乐模式' }).click();
      await nav(page).getByRole('button', { name: /发现/ }).click();
      await expect(page.getByRole('region', { name: '猜你喜欢', exact: true })).toBeVisible();
      await audit.check('phone: discovery');
      await nav(page).getByRole('button', { name: /报告/ }).click();
      await expect(page.getByRole('list', { name: '听歌统计' })).toBeVisible();
      await audit.check('phone: report');
    });

    test('phone width', async ({ page, appUrl }) => {
      await page.setViewportSize({ width: 375, height: 740 });
      await page.goto(appUrl);
      await expect(page.getByRole('heading', { name: '欢迎回来' })).toBeVisible();
      await audit.check('phone: sign-in');
      await signInShell(page, appUrl);
      await expect(page.locator('html')).toHaveAttribute('data-density', 'adaptive');
      const title = await openLibrary(page);
      await audit.check('phone: library');
      // Phone rows hide their scrape and lyrics buttons: the menu and the edit drawer stand for the
      // overlays here.
      await page.getByRole('button', { name: `打开 ${title} 的操作菜单` }).click();
      await expect(page.getByRole('menu')).toBeVisible();
      await audit.check('phone: track menu open', '.track-menu');
      await page.getByRole('menuitem', { name: '编辑信息' }).click();
      const edit = page.getByRole('dialog', { name: '编辑歌曲信息' });
      await expect(edit.getByLabel('标题')).toHaveValue(title);
      await audit.check('phone: edit drawer', 'dialog[open]');
      await page.keyboard.press('Escape');
      await expect(edit).toHaveCount(0);
      const bar = await play(page, title);
      await audit.check('phone: player bar', '.music-player-bar');
      await bar.getByRole('button', { name: '打开播放页面' }).click();
      await expect(page.getByRole('dialog', { name: '音乐播放器专属界面' })).toBeVisible();
      await audit.check('phone: full player', '.music-full-player');
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: '设置模式' }).click();
      await expect(page.getByRole('heading', { name: '通用设置' })).toBeVisible();
      await audit.check('phone: settings');
      await page.getByRole('button', { name: /用户与权限/ }).click();
      await expect(page.getByRole('article', { name: 'listener' })).toBeVisible();
      await audit.check('phone: users');
      await page.getByRole('button', { name: /关于/ }).click();
      await expect(page.getByRole('heading', { name: '软件信息' })).toBeVisible();
      await audit.check('phone: about');
    });
  });
}
