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

test('a book plays from the detail page, its position advances, and the player bar follows it', async ({ page, standin }) => {
  const entry = await plainBook(standin);
  await signInAsAdmin(page);
  await openAudiobooks(page);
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
  await bar.getByRole('button', { name: '暂停' }).click();
  await expect.poll(async () => (await bookAudio(page))?.paused).toBe(true);
});
