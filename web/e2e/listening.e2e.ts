import type { Page } from '@playwright/test';
import { ADMIN, expect, MEMBER, readAsAdmin, signIn, signInAsAdmin, test, type Standin } from './fixtures';

interface StoredEvent {
  event_id: string;
  track_id: string;
  listened_ms: number;
}

test.describe.configure({ timeout: 240_000 });

const bar = (page: Page) => page.getByRole('region', { name: '音乐播放器' });
const audioTime = (page: Page) => page.evaluate(() => document.querySelector<HTMLAudioElement>('.music-audio-host audio')?.currentTime ?? -1);

/** Every listening event waiting in the page's outboxes. */
function outbox(page: Page): Promise<StoredEvent[]> {
  return page.evaluate(() => {
    const out: StoredEvent[] = [];
    for (let i = 0; i < localStorage.length; i += 1) {
      const key = localStorage.key(i)!;
      if (key.startsWith('tunebarn.listening.outbox:')) out.push(...(JSON.parse(localStorage.getItem(key)!) as StoredEvent[]));
    }
    return out;
  });
}

async function storedEvents(standin: Standin, username = 'admin'): Promise<StoredEvent[]> {
  const store = (await standin.control('/__standin/store', undefined, 'GET')) as { users: Array<{ id: string; username: string }>; listening_events: Record<string, StoredEvent[]> };
  const user = store.users.find((u) => u.username === username)!;
  return store.listening_events[user.id] ?? [];
}

async function listenUntil(page: Page, seconds: number) {
  await expect.poll(() => audioTime(page), { timeout: 60_000 }).toBeGreaterThan(seconds);
  await bar(page).getByRole('button', { name: '暂停', exact: true }).click();
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
}

test('listening offline survives a reload and reaches the server exactly once, and the report shows it', async ({ page, context, appUrl, standin }) => {
  const year = new Date().getFullYear();
  const before = await readAsAdmin<{ total_plays: number }>(standin, `/api/v1/listening/report?year=${year}`);
  await signInAsAdmin(page, appUrl);
  const first = page.getByRole('region', { name: '每日 30 首', exact: true }).getByRole('button', { name: /^播放《/ }).first();
  await first.click();
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);

  // The stream is in; the network goes. Two stretches of listening, each ended by a pause.
  await context.setOffline(true);
  await listenUntil(page, 2.5);
  await bar(page).getByRole('button', { name: '播放', exact: true }).click();
  const resumedAt = await audioTime(page);
  await listenUntil(page, resumedAt + 2);
  await expect.poll(async () => (await outbox(page)).length).toBe(2);
  const queued = await outbox(page);
  expect(queued.every((e) => e.listened_ms >= 1000)).toBe(true);

  // Leaving while offline sends nothing that arrives; the events stay in the browser.
  await page.reload().catch(() => undefined);
  await context.setOffline(false);
  await page.goto(appUrl);
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();

  await expect.poll(async () => (await storedEvents(standin)).filter((e) => queued.some((q) => q.event_id === e.event_id)).length).toBe(2);
  await expect.poll(async () => (await outbox(page)).length).toBe(0);
  const ids = (await storedEvents(standin)).map((e) => e.event_id);
  for (const q of queued) expect(ids.filter((id) => id === q.event_id)).toHaveLength(1);

  // The report counts them.
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /报告/ }).click();
  const stats = page.getByRole('list', { name: '听歌统计' });
  await expect(stats.getByText(new Intl.NumberFormat('zh-CN').format(before.total_plays + 2), { exact: true })).toBeVisible();
  const today = new Date();
  const key = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
  await expect(page.locator(`.report-heatmap__day[data-date="${key}"]`)).not.toHaveClass(/level-0/);
});

test('the report shows its empty and error states and switches years', async ({ page, appUrl, standin }) => {
  await standin.control('/__standin/fail', { path: '/api/v1/listening/report', status: 500, count: 1 });
  await signInAsAdmin(page, appUrl);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /报告/ }).click();
  await expect(page.getByText('报告加载失败')).toBeVisible();
  await page.getByRole('button', { name: '重试' }).click();
  const year = new Date().getFullYear();
  await expect(page.getByRole('heading', { name: `${year} 听歌报告` })).toBeVisible();
  await expect(page.getByRole('group', { name: `${year} 年听歌热力图` })).toBeVisible();
  await expect(page.locator('.report-top__row.is-top-1')).toHaveCount(1);

  await page.getByRole('button', { name: '连续视图' }).click();
  await expect(page.locator('.report-heatmap__strip .report-heatmap__day')).toHaveCount(year % 4 === 0 ? 366 : 365);

  await page.getByRole('button', { name: '上一年' }).click();
  await expect(page.getByRole('heading', { name: `${year - 1} 听歌报告` })).toBeVisible();
  await expect(page.getByText('还没有足够的播放记录，开始听歌后会生成热门榜。')).toBeVisible();
  await expect(page.getByText('0 分钟', { exact: true })).toBeVisible();
});

test('events of a user who signed out wait for that user and never go out under the next one', async ({ page, appUrl, standin }) => {
  // The server refuses nothing; the events simply cannot leave while this route drops them.
  await page.route('**/api/v1/listening/events', (route) => route.abort('internetdisconnected'));
  await signInAsAdmin(page, appUrl);
  await page.getByRole('region', { name: '每日 30 首', exact: true }).getByRole('button', { name: /^播放《/ }).first().click();
  await listenUntil(page, 2);
  await expect.poll(async () => (await outbox(page)).length).toBe(1);
  const [queued] = await outbox(page);

  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /账户/ }).click();
  await page.getByRole('button', { name: '退出当前账户' }).click();
  await page.unroute('**/api/v1/listening/events');
  await signIn(page, appUrl, MEMBER);
  await expect(page.getByRole('navigation', { name: '主导航' })).toBeVisible();
  // The member's session flushes the member's outbox only: the administrator's event stays put.
  await page.getByRole('button', { name: '音乐模式' }).click();
  await expect(page.getByRole('region', { name: '猜你喜欢', exact: true })).toBeVisible();
  expect((await outbox(page)).map((e) => e.event_id)).toEqual([queued.event_id]);
  expect((await storedEvents(standin, 'listener')).some((e) => e.event_id === queued.event_id)).toBe(false);

  await page.getByRole('button', { name: '设置模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /账户/ }).click();
  await page.getByRole('button', { name: '退出当前账户' }).click();
  await signIn(page, appUrl, ADMIN);
  await expect.poll(async () => (await storedEvents(standin)).filter((e) => e.event_id === queued.event_id).length).toBe(1);
  await expect.poll(async () => (await outbox(page)).length).toBe(0);
});
