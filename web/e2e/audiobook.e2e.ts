import type { Page } from '@playwright/test';
import { expect, readAsAdmin, signInAsAdmin, test, type Standin } from './fixtures';

interface ApiChapter {
  track_id: string;
  chapter_title: string;
  start_ms: number;
}
interface ApiBookEntry {
  book: { id: string; title: string; skip_intro_ms: number; skip_outro_ms: number; chapter_count: number };
  series: unknown[];
}

// Shared machines run these slowly; this is a ceiling, not an expectation.
test.describe.configure({ timeout: 240_000 });

async function books(standin: Standin): Promise<ApiBookEntry[]> {
  return (await readAsAdmin<{ books: ApiBookEntry[] }>(standin, '/api/v1/books')).books;
}

async function chapters(standin: Standin, id: string): Promise<ApiChapter[]> {
  return (await readAsAdmin<{ chapters: ApiChapter[] }>(standin, `/api/v1/books/${id}`)).chapters;
}

/** A standalone book whose chapters each have a file, and no skip rules of its own. */
async function plainBook(standin: Standin, skip = 0): Promise<ApiBookEntry> {
  for (const e of await books(standin)) {
    if (e.series.length || e.book.skip_intro_ms || e.book.chapter_count > 100 || e.book.chapter_count < 3) continue;
    const list = await chapters(standin, e.book.id);
    if (new Set(list.map((c) => c.track_id)).size === list.length && skip-- === 0) return e;
  }
  throw new Error('no plain book');
}

const bookAudio = (page: Page) =>
  page.evaluate(() => {
    const a = document.querySelector<HTMLAudioElement>('.audiobook-audio-host audio');
    return a ? { time: a.currentTime, paused: a.paused, rate: a.playbackRate, src: a.currentSrc } : null;
  });

async function openAudiobooks(page: Page) {
  await page.getByRole('button', { name: '听书模式' }).click();
  await expect(page.getByRole('heading', { name: '我的书架' })).toBeVisible();
}

async function openBook(page: Page, title: string) {
  await page.getByRole('button', { name: title, exact: true }).click();
  await expect(page.getByRole('heading', { name: title, level: 1 })).toBeVisible();
}

const player = (page: Page) => page.getByRole('dialog', { name: '有声书播放器专属界面' });

/** The room the shell keeps under its content beyond its ordinary padding (the player bar's band). */
const barReserve = (page: Page) =>
  page.locator('.app-shell').evaluate((el) => {
    const style = getComputedStyle(el);
    return parseFloat(style.paddingBottom) - parseFloat(style.paddingTop);
  });

test('a book plays from the detail page, its position advances, and the player bar follows it', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  // No book loaded: no player bar, and no empty band kept for one.
  await expect(page.getByRole('region', { name: '有声书播放器' })).toHaveCount(0);
  expect(await barReserve(page)).toBe(0);
  await openBook(page, entry.book.title);
  await page.getByRole('button', { name: '继续播放' }).click();
  await expect(player(page)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThan(1);
  expect((await bookAudio(page))?.paused).toBe(false);
  await expect(player(page).getByText(`第 1 / ${entry.book.chapter_count} 章`)).toBeVisible();

  await page.keyboard.press('Escape');
  await expect(player(page)).toBeHidden();
  const bar = page.getByRole('region', { name: '有声书播放器' });
  await expect(bar.getByText(entry.book.title)).toBeVisible();
  expect(await barReserve(page)).toBeGreaterThan(0);
  await bar.getByRole('button', { name: '暂停' }).click();
  await expect.poll(async () => (await bookAudio(page))?.paused).toBe(true);
});

async function playFromDetail(page: Page, title: string) {
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /书架/ }).click();
  await openBook(page, title);
  await page.getByRole('button', { name: '继续播放' }).click();
  await expect(player(page)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.paused, { timeout: 30_000 }).toBe(false);
}

test('an intro rule skips the intro when the chapter changes, and the notice offers it back', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, entry.book.title);

  await player(page).getByRole('button', { name: '跳过片头片尾设置' }).click();
  const dialog = page.getByRole('dialog', { name: '跳过片头片尾设置' });
  await dialog.getByRole('textbox').first().fill('6');
  await dialog.getByRole('button', { name: '保存设置' }).click();
  await expect(dialog).toBeHidden();
  await expect(player(page).getByRole('button', { name: '跳过片头片尾设置' })).toHaveText('跳 6s/0s');

  await player(page).getByRole('button', { name: '下一章' }).click();
  await expect(player(page).getByText(`第 2 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await expect(player(page).getByText('已跳过片头 6 秒')).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThanOrEqual(6);
  await player(page).getByRole('button', { name: '听片头' }).click();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 99, { timeout: 30_000 }).toBeLessThan(5);
});

test('a speed set for one book comes back when that book plays again', async ({ page, standin }) => {
  const first = await plainBook(standin, 0);
  const second = await plainBook(standin, 1);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, first.book.title);
  await player(page).getByRole('combobox', { name: '播放倍速' }).selectOption('1.5');
  await expect(player(page).locator('.badge', { hasText: '1.5x' })).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.rate).toBe(1.5);

  await page.keyboard.press('Escape');
  await playFromDetail(page, second.book.title);
  await player(page).getByRole('combobox', { name: '播放倍速' }).selectOption('1');
  await expect.poll(async () => (await bookAudio(page))?.rate).toBe(1);
  await expect(player(page).locator('.badge', { hasText: '1.5x' })).toBeHidden();

  await page.keyboard.press('Escape');
  await playFromDetail(page, first.book.title);
  await expect.poll(async () => (await bookAudio(page))?.rate).toBe(1.5);
  await expect(player(page).getByRole('combobox', { name: '播放倍速' })).toHaveValue('1.5');
});

test('a bookmark is set where the book stands and jumps back there from another chapter', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, entry.book.title);
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThan(2);

  page.once('dialog', (d) => void d.accept('好段落'));
  await player(page).getByRole('button', { name: '添加书签' }).first().click();
  await expect(page.getByText('书签已添加')).toBeVisible();
  const marks = await readAsAdmin<{ position_ms: number }[]>(standin, `/api/v1/me/books/${entry.book.id}/bookmarks`);
  expect(marks).toHaveLength(1);
  const at = marks[0].position_ms / 1000;

  await player(page).getByRole('button', { name: '下一章' }).click();
  await expect(player(page).getByText(`第 2 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await player(page).getByRole('button', { name: '书签列表' }).click();
  await player(page).getByRole('button', { name: /第 1 章 · .*好段落/ }).click();
  await expect(player(page).getByText(`第 1 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThanOrEqual(at - 0.3);
  expect((await bookAudio(page))!.time).toBeLessThan(at + 5);
});

test('the sleep timer on "本章结束" pauses at the end of the chapter and turns itself off', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, entry.book.title);
  const sleep = player(page).getByRole('combobox', { name: '睡眠定时' });
  await sleep.selectOption('chapter');
  // Near the end of the chapter: End on the slider commits when the key is released.
  await player(page).getByRole('slider', { name: '章节播放进度' }).press('End');
  await expect.poll(async () => (await bookAudio(page))?.paused, { timeout: 30_000 }).toBe(true);
  await expect(sleep).toHaveValue('off');
  await expect(player(page).getByText(`第 1 / ${entry.book.chapter_count} 章`)).toBeVisible();
});

test('music started while a book plays pauses the book, and the book started again pauses the music', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, entry.book.title);
  await page.keyboard.press('Escape');

  await page.getByRole('button', { name: '音乐模式' }).click();
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await page.getByRole('button', { name: /^播放 / }).first().click();
  const musicPaused = () => page.evaluate(() => document.querySelector<HTMLAudioElement>('.music-audio-host audio')?.paused ?? true);
  await expect.poll(musicPaused, { timeout: 30_000 }).toBe(false);
  await expect.poll(async () => (await bookAudio(page))?.paused).toBe(true);

  await page.getByRole('button', { name: '听书模式' }).click();
  await page.getByRole('region', { name: '有声书播放器' }).getByRole('button', { name: '播放', exact: true }).click();
  await expect.poll(async () => (await bookAudio(page))?.paused, { timeout: 30_000 }).toBe(false);
  await expect.poll(musicPaused).toBe(true);
});

test('after a reload the last book comes back paused where it was, and the continue shelf resumes it', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
  await playFromDetail(page, entry.book.title);
  await player(page).getByRole('button', { name: '下一章' }).click();
  await expect(player(page).getByText(`第 2 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThan(2);
  await player(page).getByRole('button', { name: '暂停' }).click();
  await expect.poll(async () => (await bookAudio(page))?.paused).toBe(true);
  const at = (await bookAudio(page))!.time;

  await page.reload();
  // The page comes back on the full player, which shows the restored chapter.
  await expect(player(page).getByText(`第 2 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.time ?? 0, { timeout: 30_000 }).toBeGreaterThan(at - 1);
  expect((await bookAudio(page))?.paused).toBe(true);
  await page.keyboard.press('Escape');
  await expect(page.getByRole('region', { name: '有声书播放器' }).getByText(entry.book.title)).toBeVisible();

  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /继续收听/ }).click();
  await page.getByRole('button', { name: new RegExp(`^继续收听 ${entry.book.title}，第 2 / `) }).click();
  await expect(player(page).getByText(`第 2 / ${entry.book.chapter_count} 章`)).toBeVisible();
  await expect.poll(async () => (await bookAudio(page))?.paused, { timeout: 30_000 }).toBe(false);
});
