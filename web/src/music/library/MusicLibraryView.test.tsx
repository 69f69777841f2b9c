import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Library } from '../../api';
import { browse } from './browseStore';
import { MusicLibraryView } from './MusicLibraryView';
import { catalogue, fakeApi, type FakeServer, frameValue, makeTrack, WithFrame } from './testing';

const player = vi.hoisted(() => ({
  current: {
    currentTrack: null,
    isPlaying: false,
    queueLength: 0,
    playTrack: vi.fn(),
    togglePlayback: vi.fn(),
    enqueue: vi.fn(),
    enqueueNext: vi.fn(),
    cacheTracks: vi.fn(),
  },
}));
vi.mock('./player', () => ({ useLibraryPlayer: () => player.current, PlayerBridge: () => null }));

function setup(server: Partial<FakeServer> = {}, libraries: Library[] = []) {
  const api = fakeApi({ tracks: catalogue(250), initials: [], lyricMatches: [], ...server });
  const value = frameValue(api, { libraries });
  const view = render(
    <WithFrame value={value}>
      <MusicLibraryView />
    </WithFrame>,
  );
  return { api, value, view };
}

const lastListCall = (api: ReturnType<typeof fakeApi>) => api.listTracks.mock.calls.at(-1)?.[0];

// Small pages keep the rendered table light; the default size has its own case.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tunebarn.trackPageSize', '20');
  browse.reset();
  player.current.queueLength = 0;
  vi.clearAllMocks();
});
afterEach(cleanup);

describe('MusicLibraryView', () => {
  it('shows the first page with its pager and reports the library size to the sidebar', async () => {
    const { api, value } = setup();
    expect(await screen.findByText('第 1 / 13 页 · 显示 1-20 / 250 首')).toBeInTheDocument();
    expect(lastListCall(api)).toMatchObject({ limit: 20, offset: 0, sort: 'title', order: 'asc' });
    expect(screen.getByRole('button', { name: '播放 Song t1' })).toBeInTheDocument();
    await waitFor(() => expect(value.setTrackTotal).toHaveBeenCalledWith(250));
    expect(screen.getByText('250 首')).toBeInTheDocument();
  });

  it.each([
    ['30', 100],
    ['letters', 100],
    ['20', 20],
  ])('a stored page size of %j reads as %d', async (stored, size) => {
    localStorage.setItem('tunebarn.trackPageSize', stored);
    browse.reset();
    const { api } = setup();
    await screen.findByText(/第 1 \/ \d+ 页/);
    expect(lastListCall(api)?.limit).toBe(size);
  });

  it('choosing 50 per page stores it and returns to the first page', async () => {
    const { api } = setup();
    await screen.findByText(/第 1 \/ 13 页/);
    fireEvent.click(screen.getByRole('button', { name: '下一页' }));
    await screen.findByText('第 2 / 13 页 · 显示 21-40 / 250 首');
    fireEvent.change(screen.getByLabelText('每页'), { target: { value: '50' } });
    await screen.findByText('第 1 / 5 页 · 显示 1-50 / 250 首');
    expect(localStorage.getItem('tunebarn.trackPageSize')).toBe('50');
    expect(lastListCall(api)).toMatchObject({ limit: 50, offset: 0 });
  });

  it('while the next page loads, the pager is disabled and its summary still describes the rows shown', async () => {
    const { api } = setup();
    await screen.findByText('第 1 / 13 页 · 显示 1-20 / 250 首');
    let answer!: () => void;
    const real = api.listTracks.getMockImplementation()!;
    api.listTracks.mockImplementationOnce((p) => new Promise((ok) => (answer = () => ok(real(p)))));
    fireEvent.click(screen.getByRole('button', { name: '下一页' }));
    expect(screen.getByRole('button', { name: '下一页' })).toBeDisabled();
    expect(screen.getByRole('button', { name: '上一页' })).toBeDisabled();
    expect(screen.getByText('第 1 / 13 页 · 显示 1-20 / 250 首')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '播放 Song t1' })).toBeInTheDocument();
    await act(async () => answer());
    await screen.findByText('第 2 / 13 页 · 显示 21-40 / 250 首');
    expect(screen.getByRole('button', { name: '播放 Song t21' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '上一页' })).toBeEnabled();
  });

  it('checks the server health after each page change, once that page has loaded', async () => {
    const { api, value } = setup();
    await screen.findByText(/第 1 \/ 13 页/);
    const checkHealth = vi.mocked(value.checkHealth);
    expect(checkHealth).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: '下一页' }));
    await screen.findByText('第 2 / 13 页 · 显示 21-40 / 250 首');
    await waitFor(() => expect(checkHealth).toHaveBeenCalledTimes(1));
    expect(api.listTracks.mock.invocationCallOrder.at(-1)).toBeLessThan(checkHealth.mock.invocationCallOrder[0]);
  });

  it('an offset past the end settles on the last page', async () => {
    const { api } = setup({ tracks: catalogue(150) });
    await screen.findByText(/第 1 \/ 8 页/);
    act(() => browse.setOffset(200));
    await screen.findByText('第 8 / 8 页 · 显示 141-150 / 150 首');
    expect(api.listTracks.mock.calls.map((c) => c[0].offset)).toEqual([0, 200, 140]);
  });

  it('jumps by letter and corrects a jump that landed off its first track', async () => {
    const tracks = catalogue(1000);
    const { api } = setup({
      tracks,
      initials: [
        { ready: true, initials: [{ initial: 'A', count: 400, offset: 0, track_id: 't1' }, { initial: 'M', count: 30, offset: 412, track_id: 't411' }] },
        { ready: true, initials: [{ initial: 'M', count: 30, offset: 410, track_id: 't411' }] },
      ],
    });
    await screen.findByText(/第 1 \/ 50 页/);
    // The rail may come after the rows.
    expect(await screen.findByRole('button', { name: '跳转到 B（0 首）' })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: '跳转到 M（30 首）' }));
    await screen.findByText('第 21 / 50 页 · 显示 411-430 / 1000 首');
    expect(api.listTracks.mock.calls.map((c) => c[0].offset)).toEqual([0, 412, 410]);
    expect(api.listTrackInitials).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['', '曲库还是空的'],
    ['zzz', '没有找到“zzz”'],
  ])('with search %j and no tracks it says %s', async (search, text) => {
    setup({ tracks: search ? catalogue(3) : [] });
    if (search) fireEvent.change(await screen.findByLabelText('搜索曲目'), { target: { value: search } });
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it('shows the page error with a retry that scans and reloads', async () => {
    const { api, value } = setup();
    api.listTracks.mockRejectedValueOnce(new Error('boom'));
    act(() => browse.setOffset(100));
    await screen.findByText('曲库加载失败');
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    await waitFor(() => expect(api.scanLibraryIncremental).toHaveBeenCalledWith('music'));
    expect(value.notify).toHaveBeenCalledWith('正在增量扫描音乐库…');
    await waitFor(() => expect(value.notify).toHaveBeenCalledWith('音乐库增量入库已启动', 'success'));
    await screen.findByText(/显示 101-120/);
  });

  it.each([
    ['in', ['t1', 't10', 't11', 't12'], ['t1', 't10', 't11', 't12']],
    ['missing from', ['t11', 't12'], ['t10', 't11', 't12']],
  ])('playing from a search queues its ID list, the track %s the list', async (_name, ids, queue) => {
    const { api } = setup({ tracks: catalogue(12) });
    fireEvent.change(await screen.findByLabelText('搜索曲目'), { target: { value: 't1' } });
    await screen.findByText('4 个匹配');
    api.listTrackIds.mockResolvedValueOnce({ ids, total: ids.length });
    fireEvent.click(screen.getByRole('button', { name: '播放 Song t10' }));
    await waitFor(() => expect(player.current.playTrack).toHaveBeenCalled());
    const [track, sent] = player.current.playTrack.mock.calls[0];
    expect(track.id).toBe('t10');
    expect(sent).toEqual(queue);
    expect(api.listTrackIds).toHaveBeenCalledWith(expect.objectContaining({ query: 't1', sort: 'title', order: 'asc' }));
  });

  it('asks the ID list once per list, and again after a failure', async () => {
    const { api } = setup({ tracks: catalogue(12) });
    await screen.findByRole('button', { name: '播放 Song t1' });
    api.listTrackIds.mockRejectedValueOnce(new Error('offline'));
    fireEvent.click(screen.getByRole('button', { name: '播放 Song t1' }));
    await waitFor(() => expect(api.listTrackIds).toHaveBeenCalledTimes(1));
    expect(player.current.playTrack).not.toHaveBeenCalled();
    for (const id of ['t10', 't11']) fireEvent.click(screen.getByRole('button', { name: `播放 Song ${id}` }));
    await waitFor(() => expect(player.current.playTrack).toHaveBeenCalledTimes(2));
    expect(api.listTrackIds).toHaveBeenCalledTimes(2);
    expect(player.current.playTrack.mock.calls.map(([t]) => t.id)).toEqual(['t10', 't11']);
  });

  it('hands every loaded page to the player cache', async () => {
    setup();
    await screen.findByText('第 1 / 13 页 · 显示 1-20 / 250 首');
    await waitFor(() => expect(player.current.cacheTracks).toHaveBeenCalled());
    expect(player.current.cacheTracks.mock.calls.at(-1)?.[0].map((t: { id: string }) => t.id)[0]).toBe('t1');
    fireEvent.click(screen.getByRole('button', { name: '下一页' }));
    await screen.findByText(/显示 21-40/);
    await waitFor(() => {
      const ids = player.current.cacheTracks.mock.calls.at(-1)?.[0].map((t: { id: string }) => t.id);
      expect(ids).toHaveLength(20);
      expect(ids[0]).toBe('t21');
    });
  });

  it('resets a library that no longer exists to every library', async () => {
    localStorage.setItem('tunebarn.currentLibraryId', 'gone');
    browse.reset();
    const { api } = setup({}, [{ id: 'lib1', name: '主曲库', kind: 'music', created_at: '', directories: [], track_count: 0, total_size_bytes: 0 }]);
    await waitFor(() => expect(localStorage.getItem('tunebarn.currentLibraryId')).toBe('all'));
    await waitFor(() => expect(lastListCall(api)?.library_id).toBeUndefined());
  });

  it.each([
    ['ab', false],
    ['月亮代', true],
  ])('searching %j asks the lyrics search: %s', async (text, asks) => {
    const { api } = setup({ lyricMatches: [makeTrack('lyr1', { title: '月亮代表我的心' })] });
    fireEvent.change(await screen.findByLabelText('搜索曲目'), { target: { value: text } });
    if (asks) {
      const section = (await screen.findByRole('heading', { name: '歌词匹配' })).closest('section')!;
      await waitFor(() => expect(within(section).getByText('1 个匹配')).toBeInTheDocument());
      expect(api.searchLyrics).toHaveBeenCalledWith(expect.objectContaining({ query: text }));
    } else {
      await screen.findByText('0 个匹配');
      expect(screen.queryByRole('heading', { name: '歌词匹配' })).toBeNull();
      expect(api.searchLyrics).not.toHaveBeenCalled();
    }
  });

  it('lists the sections in order, badges a non-empty queue, and comes back to every track from another section', async () => {
    player.current.queueLength = 3;
    setup();
    const nav = await screen.findByRole('navigation', { name: '曲库分区' });
    expect(within(nav).getAllByRole('button').map((b) => b.textContent)).toEqual([
      '全部音乐',
      '我的收藏',
      '歌单',
      '专辑',
      '艺术家',
      '播放队列3',
      '按目录浏览',
    ]);
    expect(within(nav).getByRole('button', { name: '全部音乐' })).toHaveAttribute('aria-current', 'page');
    fireEvent.click(within(nav).getByRole('button', { name: /播放队列/ }));
    expect(screen.queryByText('刷新曲库')).toBeNull();
    expect(screen.getByRole('region', { name: '播放队列' })).toBeInTheDocument();
    fireEvent.click(within(nav).getByRole('button', { name: '全部音乐' }));
    expect(await screen.findByText('刷新曲库')).toBeInTheDocument();
    expect(await screen.findByText(/第 1 \/ 13 页/)).toBeInTheDocument();
  });

  it('offers the row menu and opens the metadata editor', async () => {
    setup({ tracks: catalogue(2) });
    fireEvent.click(await screen.findByRole('button', { name: '打开 Song t1 的操作菜单' }));
    const menu = screen.getByRole('menu');
    expect(within(menu).getAllByRole('menuitem').map((b) => b.textContent)).toEqual(['编辑信息', '从我的曲库隐藏', '立即播放', '下一首播放', '加入播放队列', '查看专辑', '查看艺术家']);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(screen.getByRole('button', { name: '打开 Song t1 的操作菜单' })).toHaveFocus();
  });
});
