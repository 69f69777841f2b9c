import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient, type DiscoveryData, type Track } from '../../api';
import { TestFrame } from '../../frame/testing';
import { DiscoveryView } from './DiscoveryView';

function track(id: string): Track {
  return { id, title: `Song ${id}`, file_name: `${id}.mp3`, extension: 'mp3', size_bytes: 1, modified: '' };
}

const data: DiscoveryData = {
  for_you: [track('a'), track('b')],
  daily: Array.from({ length: 31 }, (_, i) => track(`d${i}`)),
  recent_recommendations: [],
  recently_added: [track('r')],
  hot_tracks: [{ track: track('h'), play_count: 7, listened_ms: 1 }],
  categories: [],
};

/** The page behind a switch, as leaving it for another view and coming back does. */
function Toggle() {
  const [shown, setShown] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setShown((s) => !s)}>toggle</button>
      {shown && <DiscoveryView />}
    </>
  );
}

function setup(discovery: () => Promise<DiscoveryData>) {
  const api = { discovery: vi.fn(discovery), listTracks: vi.fn() } as unknown as ApiClient;
  render(
    <TestFrame value={{ api, user: { username: 'u' } }}>
      <Toggle />
    </TestFrame>,
  );
  return api;
}

afterEach(() => vi.restoreAllMocks());

describe('DiscoveryView', () => {
  it('shows every section with its whole size, 30 daily tiles and the chart’s play counts', async () => {
    setup(async () => data);
    const daily = await screen.findByRole('region', { name: '每日 30 首' });
    expect(daily.querySelectorAll('li')).toHaveLength(30);
    expect(daily.textContent).toContain('31 首');
    expect(screen.getByRole('region', { name: '排行榜' }).textContent).toContain('7 次播放');
    expect(screen.getByRole('region', { name: '最近听歌推荐' }).textContent).toContain('暂无可展示的曲目，播放更多音乐后会逐步丰富。');
  });

  it('asks once when opened twice within 30 s; retry always asks', async () => {
    let fail = true;
    const api = setup(async () => {
      if (fail) throw new ApiError('down', { status: 503 });
      return data;
    });
    expect(await screen.findByText('发现内容加载失败')).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    await screen.findByRole('region', { name: '猜你喜欢' });
    expect(api.discovery).toHaveBeenCalledTimes(2);
    fireEvent.click(screen.getByRole('button', { name: 'toggle' }));
    fireEvent.click(screen.getByRole('button', { name: 'toggle' }));
    await screen.findByRole('region', { name: '猜你喜欢' });
    expect(api.discovery).toHaveBeenCalledTimes(2);
  });

  it('clearing the search keeps the focus in the search field', async () => {
    setup(async () => data);
    const field = screen.getByLabelText('搜索发现内容');
    fireEvent.change(field, { target: { value: 'song' } });
    const clear = screen.getByRole('button', { name: '清除搜索' });
    clear.focus();
    fireEvent.click(clear);
    expect(field).toHaveValue('');
    expect(screen.queryByRole('button', { name: '清除搜索' })).toBeNull();
    expect(field).toHaveFocus();
  });
});
