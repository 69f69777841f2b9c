import type { Page } from '@playwright/test';
import { expect, readAsAdminOrNull, signInAsAdmin, test, type Standin } from './fixtures';

interface ApiTrack {
  id: string;
  title: string;
  extension: string;
  has_lyrics?: boolean;
  cue_offset_ms?: number;
  parent_path?: string;
}

interface LoggedRequest {
  path: string;
  query: Record<string, string>;
}

async function standinTracks(standin: Standin): Promise<ApiTrack[]> {
  return ((await readAsAdminOrNull(standin, '/api/v1/tracks?limit=300')) as { tracks: ApiTrack[] }).tracks;
}

async function lyricsOf(standin: Standin, id: string): Promise<string | null> {
  const answer = (await readAsAdminOrNull(standin, `/api/v1/tracks/${id}/lyrics`)) as { content?: string } | null;
  return answer?.content ?? null;
}

// Shared machines run these slowly; this is a ceiling, not an expectation.
test.describe.configure({ timeout: 240_000 });

const isPlain = (t: ApiTrack) => !t.cue_offset_ms && !t.parent_path;
const direct = (t: ApiTrack) => isPlain(t) && ['flac', 'mp3', 'wav', 'ogg', 'm4a'].includes(t.extension);

async function streamRequests(standin: Standin, id: string): Promise<LoggedRequest[]> {
  const answer = (await standin.control(`/__standin/requests?path=/api/v1/tracks/${id}/stream`, undefined, 'GET')) as { requests: LoggedRequest[] };
  return answer.requests;
}

async function openLibrary(page: Page) {
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /曲目/ }).click();
  await expect(page.getByRole('button', { name: /^播放 / }).first()).toBeVisible();
}

async function playByTitle(page: Page, title: string) {
  await page.getByPlaceholder('搜索标题、艺术家、专辑或文件名…').fill(title);
  await page.getByRole('button', { name: `播放 ${title}`, exact: true }).first().click();
}

const audioTime = (page: Page) => page.evaluate(() => document.querySelector('audio')?.currentTime ?? -1);
const bar = (page: Page) => page.getByRole('region', { name: '音乐播放器' });

async function seekTo(page: Page, seconds: number) {
  await page.getByRole('slider', { name: '播放进度' }).first().evaluate((el, value) => {
    const input = el as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, String(value));
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, seconds);
}

test('playing a track advances time, sets the system media controls and pauses', async ({ page, appUrl, standin }) => {
  const tracks = (await standinTracks(standin)).filter(direct);
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, tracks[0].title);
  await expect(bar(page).getByText(tracks[0].title, { exact: true })).toBeVisible();
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.5);
  await expect(bar(page).getByRole('button', { name: '暂停', exact: true })).toBeVisible();
  await expect.poll(() => page.evaluate(() => navigator.mediaSession.metadata?.title)).toBe(tracks[0].title);
  expect(await page.evaluate(() => navigator.mediaSession.playbackState)).toBe('playing');

  await bar(page).getByRole('button', { name: '暂停', exact: true }).click();
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
  const paused = await audioTime(page);
  await page.waitForTimeout(400);
  expect(await audioTime(page)).toBe(paused);
});

test('next, previous and the play mode', async ({ page, appUrl }) => {
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  const title = bar(page).locator('.music-player-bar__title');
  // Pausing after each step keeps a short track from ending and moving on by itself.
  const pause = async () => {
    await bar(page).getByRole('button', { name: '暂停', exact: true }).click();
    await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
  };
  await page.getByRole('button', { name: /^播放 / }).first().click();
  await expect(title).not.toHaveText('选择一首音乐开始播放');
  await pause();
  const first = await title.innerText();
  await bar(page).getByRole('button', { name: '下一首' }).click();
  await expect(title).not.toHaveText(first);
  await pause();
  const second = await title.innerText();
  await bar(page).getByRole('button', { name: '上一首' }).click();
  await expect(title).toHaveText(first);
  await pause();

  const mode = bar(page).getByRole('button', { name: /^切换播放模式/ });
  await expect(mode).toHaveAttribute('title', '列表循环');
  await mode.click();
  await expect(mode).toHaveAttribute('title', '单曲循环');
  await bar(page).getByRole('button', { name: '下一首' }).click();
  await expect(bar(page).getByRole('button', { name: '暂停', exact: true })).toBeVisible();
  await expect(title).toHaveText(first);
  await pause();
  await mode.click();
  await expect(mode).toHaveAttribute('title', '随机播放');
  await mode.click();
  await expect(mode).toHaveAttribute('aria-label', '切换播放模式，当前顺序播放');
  expect(await page.evaluate(() => localStorage.getItem('tunebarn.play-mode'))).toBe('order');
  await bar(page).getByRole('button', { name: '下一首' }).click();
  await expect(title).toHaveText(second);
});

test('seeking a direct track moves the element without a new stream request', async ({ page, appUrl, standin }) => {
  const track = (await standinTracks(standin)).filter(direct)[1];
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, track.title);
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);
  await seekTo(page, 12);
  await expect.poll(() => audioTime(page)).toBeGreaterThanOrEqual(12);
  const requests = await streamRequests(standin, track.id);
  expect(requests.length).toBeGreaterThan(0);
  expect(requests.every((r) => r.query.start_ms === undefined)).toBe(true);
});

test('seeking a transcoded track asks the server to start there', async ({ page, appUrl, standin }) => {
  const track = (await standinTracks(standin)).filter(direct)[2];
  await page.addInitScript(() =>
    localStorage.setItem('tunebarn.transcoding-settings.v1', JSON.stringify({ lanStrategy: 'transcode', transcode: 'aac', bitrate: '160k' })),
  );
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, track.title);
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);
  await seekTo(page, 15);
  await expect
    .poll(async () => (await streamRequests(standin, track.id)).some((r) => r.query.start_ms === '15000' && r.query.transcode === 'aac' && r.query.bitrate === '160k'))
    .toBe(true);
  // The shown position is on the track's timeline although the element restarted at 0.
  await expect.poll(() => page.evaluate(() => (document.querySelector('input[aria-label="播放进度"]') as HTMLInputElement).valueAsNumber)).toBeGreaterThanOrEqual(15);
  await expect.poll(() => audioTime(page)).toBeLessThan(10);
});

test('playback resumes after a reload at the saved position', async ({ page, appUrl, standin }) => {
  const track = (await standinTracks(standin)).filter(direct)[3];
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, track.title);
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);
  await seekTo(page, 9);
  await bar(page).getByRole('button', { name: '暂停', exact: true }).click();
  await expect
    .poll(async () => ((await readAsAdminOrNull(standin, '/api/v1/me/playback-progress')) as { position_ms?: number } | null)?.position_ms ?? 0)
    .toBeGreaterThanOrEqual(9000);
  await page.reload();
  await expect(bar(page).getByText(track.title, { exact: true })).toBeVisible();
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
  await expect.poll(() => audioTime(page)).toBeGreaterThanOrEqual(8.9);
  expect(await page.evaluate(() => document.querySelector('audio')!.paused)).toBe(true);
});

test('the lyrics pane follows playback and the drawer opens from the bar', async ({ page, appUrl, standin }) => {
  const candidates = (await standinTracks(standin)).filter((t) => direct(t) && t.has_lyrics);
  let chosen: ApiTrack | undefined;
  for (const t of candidates) {
    const content = await lyricsOf(standin, t.id);
    if (content && /^\[\d{2}:\d{2}[.:]\d{2,3}\][^<[]/m.test(content)) {
      chosen = t;
      break;
    }
  }
  test.skip(!chosen, 'no track with timed lyrics in the seeded library');
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, chosen!.title);
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);

  await bar(page).getByRole('button', { name: '查看歌词' }).click();
  const drawer = page.getByRole('dialog', { name: '歌词' });
  await expect(drawer.getByText('同步歌词', { exact: false })).toBeVisible();
  await drawer.getByRole('button', { name: '关闭歌词' }).click();
  await expect(drawer).toBeHidden();

  await bar(page).getByRole('button', { name: '打开完整播放页' }).click();
  const player = page.getByRole('dialog', { name: '音乐播放器专属界面' });
  await player.getByRole('button', { name: '点击封面显示歌词' }).click();
  const active = player.locator('.music-player-lyric-line.is-active');
  await expect(active).toHaveCount(1);
  const firstLine = await active.getAttribute('data-line-index');
  await seekTo(page, 14);
  await expect.poll(() => active.getAttribute('data-line-index')).not.toBe(firstLine);
  await expect.poll(() => page.evaluate(() => navigator.mediaSession.metadata?.artist ?? '')).toContain(' · ');
  await page.keyboard.press('Escape');
  await expect(player).toBeHidden();
});

async function saveProgressAsAdmin(standin: Standin, body: unknown) {
  const login = await fetch(`${standin.url}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: 'admin', password: 'admin123' }),
  });
  const { token } = (await login.json()) as { token: string };
  const res = await fetch(`${standin.url}/api/v1/me/playback-progress`, {
    method: 'PUT',
    headers: { 'Content-Type': 'application/json', 'X-Tunebarn-Token': `Bearer ${token}` },
    body: JSON.stringify(body),
  });
  expect(res.ok).toBe(true);
}

test('stream options follow the file: ape as mp3 320k, strm through the proxy only', async ({ page, appUrl, standin }) => {
  const all = (await standinTracks(standin)).filter(isPlain);
  const ape = all.find((t) => t.extension === 'ape');
  const strm = all.find((t) => t.extension === 'strm') ?? (await standinTracks(standin)).find((t) => t.extension === 'strm');
  test.skip(!ape || !strm, 'no ape or strm track in the seeded library');
  await page.addInitScript(() => localStorage.setItem('tunebarn.transcoding-settings.v1', JSON.stringify({ strmStrategy: 'proxy' })));
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, ape!.title);
  await expect
    .poll(async () => (await streamRequests(standin, ape!.id)).map((r) => [r.query.transcode, r.query.bitrate, r.query.proxy]))
    .toContainEqual(['mp3', '320k', undefined]);
  await playByTitle(page, strm!.title);
  await expect.poll(async () => (await streamRequests(standin, strm!.id)).length).toBeGreaterThan(0);
  const asked = (await streamRequests(standin, strm!.id))[0].query;
  expect(asked.proxy).toBe('1');
  expect(asked.transcode).toBeUndefined();
  expect(asked.bitrate).toBeUndefined();
});

test('order mode stops after the last entry; list loop wraps to the first', async ({ page, appUrl, standin }) => {
  const [first, last] = (await standinTracks(standin)).filter(direct).slice(4, 6);
  // The queue this account left on another device: the last entry is current.
  await saveProgressAsAdmin(standin, { track_id: last.id, position_ms: 0, queue_track_ids: [first.id, last.id], current_index: 1 });
  await page.addInitScript(() => localStorage.setItem('tunebarn.play-mode', 'order'));
  await signInAsAdmin(page, appUrl);
  const title = bar(page).locator('.music-player-bar__title');
  await expect(title).toHaveText(last.title);
  const playToEnd = async () => {
    await bar(page).getByRole('button', { name: '播放', exact: true }).click();
    await expect.poll(() => page.evaluate(() => document.querySelector('audio')?.duration ?? NaN)).toBeGreaterThan(2);
    const duration = await page.evaluate(() => document.querySelector('audio')!.duration);
    await seekTo(page, duration - 1);
  };

  await playToEnd();
  await expect.poll(() => page.evaluate(() => document.querySelector('audio')!.ended)).toBe(true);
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
  await expect(title).toHaveText(last.title);

  await bar(page).getByRole('button', { name: /^切换播放模式/ }).click();
  await expect(bar(page).getByRole('button', { name: /^切换播放模式/ })).toHaveAttribute('title', '列表循环');
  await playToEnd();
  await expect(title).toHaveText(first.title);
  await expect(bar(page).getByRole('button', { name: '暂停', exact: true })).toBeVisible();
});

test('returning to the tab while paused loads another track saved elsewhere, without playing', async ({ page, appUrl, standin }) => {
  const [mine, other] = (await standinTracks(standin)).filter(direct).slice(5, 7);
  await signInAsAdmin(page, appUrl);
  await openLibrary(page);
  await playByTitle(page, mine.title);
  await expect.poll(() => audioTime(page)).toBeGreaterThan(0.2);
  await bar(page).getByRole('button', { name: '暂停', exact: true }).click();
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();

  // Another device moved on meanwhile.
  await saveProgressAsAdmin(standin, { track_id: other.id, position_ms: 7000, queue_track_ids: [other.id], current_index: 0 });
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await expect(bar(page).getByText(other.title, { exact: true })).toBeVisible();
  await expect.poll(() => audioTime(page)).toBeGreaterThanOrEqual(6.9);
  expect(await page.evaluate(() => document.querySelector('audio')!.paused)).toBe(true);
  await expect(bar(page).getByRole('button', { name: '播放', exact: true })).toBeVisible();
});
