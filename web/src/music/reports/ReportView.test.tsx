import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ApiClient, ListeningReport, Track } from '../../api';
import { TestFrame } from '../../frame/testing';
import { browse } from '../library';
import { heatmapCells, ReportView } from './ReportView';

const player = vi.hoisted(() => ({ current: null as null | { playTrack: ReturnType<typeof vi.fn>; currentTrack: null; isPlaying: boolean } }));
vi.mock('../player', async (original) => ({ ...(await original<object>()), useMusicPlayerControls: () => player.current }));
afterEach(() => {
  player.current = null;
  browse.reset();
});

function track(id: string): Track {
  return { id, title: `Song ${id}`, artist: 'Ada', file_name: `${id}.mp3`, extension: 'mp3', size_bytes: 1, modified: '' };
}

const year = new Date().getFullYear();
const report: ListeningReport = {
  year,
  total_listened_ms: 125 * 60_000,
  total_plays: 12345,
  listening_days: 3,
  unique_tracks: 4,
  unique_albums: 2,
  heatmap: [
    { date: `${year}-01-01`, play_count: 2, listened_ms: 0 },
    { date: `${year}-01-02T08:00:00Z`, play_count: 1, listened_ms: 90_000 },
  ],
  top_tracks: ['a', 'b', 'c', 'd'].map((id, i) => ({ track: track(id), play_count: 9 - i, listened_ms: 65_000 })),
};

describe('ReportView', () => {
  it('shows the figures, the medals of the first three and the heat map', async () => {
    const api = { listeningReport: vi.fn(async () => report) } as unknown as ApiClient;
    render(
      <TestFrame value={{ api, user: { username: 'u' } }}>
        <ReportView />
      </TestFrame>,
    );
    const stats = await screen.findByRole('list', { name: '听歌统计' });
    expect(within(stats).getAllByRole('listitem').map((li) => li.textContent)).toEqual(['聆听时长2 小时 5 分', '播放次数12,345', '活跃天数3 天', '听过曲目4 首']);
    expect(screen.getByRole('heading', { name: `${year} 听歌报告` })).toBeTruthy();
    expect(screen.getByText('2 天有记录')).toBeTruthy();
    const rows = screen.getAllByRole('button', { name: /^播放《Song/ }).map((b) => b.closest('li')!);
    expect(rows.map((r) => r.className.match(/is-top-\d/)?.[0] ?? '')).toEqual(['is-top-1', 'is-top-2', 'is-top-3', '']);
    expect(rows.map((r) => r.querySelector('.report-top__rank')!.textContent)).toEqual(['🥇 1', '🥈 2', '🥉 3', '4']);
    expect(rows[0].textContent).toContain('9 次 · 1:05');
    expect(api.listeningReport).toHaveBeenCalledWith(year, expect.anything());
  });

  it('gives a day its larger figure and a title in milliseconds, or none without listening', () => {
    expect(heatmapCells(report)).toEqual([
      { date: `${year}-01-01`, value: 2, title: `${year}-01-01：无记录` },
      { date: `${year}-01-02T08:00:00Z`, value: 90_000, title: `${year}-01-02：90000 毫秒` },
    ]);
  });

  it('plays a top-list row with the library search as its queue, the row first when the search lacks it', async () => {
    player.current = { playTrack: vi.fn(), currentTrack: null, isPlaying: false };
    browse.setSearch('Ada');
    const api = {
      listeningReport: vi.fn(async () => report),
      listTrackIds: vi.fn(async () => ({ ids: ['x', 'b'] })),
    } as unknown as ApiClient;
    render(
      <TestFrame value={{ api, user: { username: 'u' } }}>
        <ReportView />
      </TestFrame>,
    );
    fireEvent.click(await screen.findByRole('button', { name: '播放《Song a》，第 1 名' }));
    await waitFor(() => expect(player.current!.playTrack).toHaveBeenCalledWith(report.top_tracks[0].track, ['a', 'x', 'b']));
    expect(api.listTrackIds).toHaveBeenCalledWith(expect.objectContaining({ query: 'Ada' }));
  });
});

