import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ApiClient, DuplicateScan, Track } from '../../api';
import { TestFrame } from '../../frame/testing';
import { DuplicateFinder } from './DuplicateFinder';
import { copyDetail, shortPath, withoutHidden } from './duplicates';

function track(id: string, extra: Partial<Track> = {}): Track {
  return { id, title: 'Rain', artist: 'Ada', file_name: `${id}.flac`, extension: 'flac', size_bytes: 1000, modified: '', ...extra };
}

function scan(): DuplicateScan {
  return {
    strategy: 'max_size',
    total_groups: 2,
    total_duplicate_tracks: 3,
    groups: [
      {
        title: 'Rain',
        artist: 'Ada',
        keep_track: track('k1', { album: 'Live', path: '/vol1/a/Rain.flac' }),
        duplicate_tracks: [track('d1', { album: 'Live', path: '/vol1/b/Rain.mp3' }), track('d2', { album: 'Best of', path: '/vol2/c/Rain.mp3' })],
      },
      { title: 'Sun', artist: 'Bo', keep_track: track('k2', { title: 'Sun' }), duplicate_tracks: [track('d3', { title: 'Sun' })] },
    ],
  };
}

describe('duplicate rules', () => {
  it.each([
    ['one copy of a group', ['d1'], 2, 2],
    ['every copy of a group', ['d1', 'd2'], 1, 1],
    ['everything', ['d1', 'd2', 'd3'], 0, 0],
    ['an id nobody shows', ['zz'], 2, 3],
  ])('hiding %s leaves %i groups and %i copies', (_name, ids, groups, copies) => {
    const rest = withoutHidden(scan(), new Set(ids));
    expect([rest.total_groups, rest.total_duplicate_tracks, rest.groups.length]).toEqual([groups, copies, groups]);
  });

  it('describes a copy by format, rate, size and length, each only when known', () => {
    expect(copyDetail(track('a', { sample_rate: 44100, size_bytes: 3 * 1024 * 1024, duration_seconds: 245 }))).toBe('FLAC · 44.1 kHz · 3.0 MB · 4:05');
    expect(copyDetail(track('a', { extension: '', size_bytes: 0 }))).toBe('');
  });

  it('cuts a long path in the middle, keeping the file name', () => {
    const cut = shortPath(`/vol1/${'x'.repeat(80)}/Rain.flac`, 30);
    expect(cut).toHaveLength(30);
    expect(cut.endsWith('Rain.flac')).toBe(true);
    expect(shortPath('/a/b.mp3')).toBe('/a/b.mp3');
  });
});

function renderFinder(role: 'admin' | 'member') {
  const api = {
    scanDuplicates: vi.fn(async () => scan()),
    batchHideDuplicates: vi.fn(async (ids: readonly string[]) => ({ count: ids.length, track_ids: [...ids] })),
  } as unknown as ApiClient;
  render(
    <TestFrame value={{ api, user: { username: 'u', role } }}>
      <DuplicateFinder />
    </TestFrame>,
  );
  return api;
}

describe('DuplicateFinder', () => {
  it('tells copies of the same title apart for screen readers, and selects every copy at first', async () => {
    renderFinder('member');
    fireEvent.click(screen.getByRole('button', { name: '扫描重复歌曲' }));
    const boxes = await screen.findAllByRole('checkbox', { name: '选择重复曲目 Rain' });
    expect(boxes.map((b) => (b as HTMLInputElement).checked)).toEqual([true, true]);
    const descriptions = boxes.map((b) => document.getElementById(b.getAttribute('aria-describedby')!)!.textContent);
    expect(descriptions).toEqual(['Live，/vol1/b/Rain.mp3', 'Best of，/vol2/c/Rain.mp3']);
    expect(screen.getByText('发现 2 组重复')).toBeTruthy();
  });

  it.each([
    ['admin', '已成功隐藏 2 首重复歌曲！您可以在“设置 - 账户 - 我的隐藏歌曲”中查看、恢复或永久物理删除。'],
    ['member', '已成功隐藏 2 首重复歌曲！您可以在“设置 - 账户 - 我的隐藏歌曲”中查看或恢复。'],
  ] as const)('after hiding, offers the deletion to administrators only (%s)', async (role, message) => {
    const api = renderFinder(role);
    fireEvent.click(screen.getByRole('button', { name: '扫描重复歌曲' }));
    const [, second] = await screen.findAllByRole('checkbox', { name: '选择重复曲目 Rain' });
    fireEvent.click(second); // keep d2 visible
    fireEvent.click(screen.getByRole('checkbox', { name: '选择重复曲目 Sun' })); // and d3
    fireEvent.click(screen.getByRole('button', { name: '一键批量隐藏选中的 1 首重复项' }));
    expect(await screen.findByRole('status')).toHaveProperty('textContent', message.replace('2 首', '1 首'));
    expect(api.batchHideDuplicates).toHaveBeenCalledWith(['d1']);
    // d1 is gone; its group still holds d2, and the totals follow what is left.
    expect(screen.getByText('发现 2 组重复')).toBeTruthy();
    expect(screen.getByText(/共 2 首待清理重复歌曲/)).toBeTruthy();
    expect(screen.getAllByRole('checkbox', { name: '选择重复曲目 Rain' })).toHaveLength(1);
    expect(screen.getAllByText('重复项: 1 首')).toHaveLength(2);
  });
});
