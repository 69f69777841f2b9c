import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient, type HiddenEntry, type Track } from '../../api';
import { TestFrame } from '../../frame/testing';
import { HiddenTracksSettings } from './HiddenTracksSettings';
import { readHiddenStore, rememberHidden } from './localStore';

function track(id: string, title = `Song ${id}`): Track {
  return { id, title, artist: 'Ada', album: 'Live', file_name: `${id}.flac`, extension: 'flac', size_bytes: 1, modified: '' };
}

function setup(role: 'admin' | 'member', entries: HiddenEntry[], overrides: Partial<Record<keyof ApiClient, unknown>> = {}) {
  const api = {
    listHiddenTracks: vi.fn(async () => entries),
    unhideTrack: vi.fn(async () => undefined),
    batchDeleteHiddenTracks: vi.fn(async (ids: readonly string[]) => ({ deleted_count: ids.length, deleted_ids: [...ids] })),
    ...overrides,
  } as unknown as ApiClient;
  render(
    <TestFrame value={{ api, user: { username: 'u', role } }}>
      <HiddenTracksSettings />
    </TestFrame>,
  );
  return api;
}

const at = '2025-03-01T10:00:00Z';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('HiddenTracksSettings', () => {
  it('fills an entry without a track from this browser’s store, and names an unknown one by id', async () => {
    rememberHidden(track('a', 'Rain'));
    setup('member', [{ track_id: 'a', hidden_at: at }, { track_id: 'b', hidden_at: at }]);
    expect(await screen.findByText('Rain')).toBeTruthy();
    expect(screen.getByText('Ada · Live')).toBeTruthy();
    expect(screen.getByText('曲目 b')).toBeTruthy();
    expect(screen.getByText('曲目信息暂不可用')).toBeTruthy();
    expect(screen.getByText('已隐藏 2 首，仅影响当前账户。')).toBeTruthy();
    // A member sees neither selection nor deletion.
    expect(screen.queryAllByRole('checkbox')).toEqual([]);
    expect(screen.queryByRole('button', { name: /物理删除/ })).toBeNull();
  });

  it('restores all one after another, and reloads the list at the first failure', async () => {
    const entries = [1, 2, 3].map((n) => ({ track_id: `t${n}`, hidden_at: at, track: track(`t${n}`) }));
    const unhide = vi.fn(async (id: string) => {
      if (id === 't2') throw new ApiError('boom', { status: 500 });
    });
    const api = setup('member', entries, { unhideTrack: unhide });
    await screen.findByText('已隐藏 3 首，仅影响当前账户。');
    fireEvent.click(screen.getByRole('button', { name: '恢复全部' }));
    expect(await screen.findByText('服务器处理失败：boom')).toBeTruthy();
    expect(unhide.mock.calls.map((c) => c[0])).toEqual(['t1', 't2']);
    await waitFor(() => expect(api.listHiddenTracks).toHaveBeenCalledTimes(2));
  });

  it('deletes only what the server reports deleted, and nothing without confirmation', async () => {
    rememberHidden(track('t1'));
    const entries = [1, 2].map((n) => ({ track_id: `t${n}`, hidden_at: at, track: track(`t${n}`) }));
    const api = setup('admin', entries, { batchDeleteHiddenTracks: vi.fn(async () => ({ deleted_count: 1, deleted_ids: ['t1'] })) });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValue(true);
    fireEvent.click(await screen.findByRole('button', { name: '物理删除《Song t1》' }));
    expect(api.batchDeleteHiddenTracks).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: '全选' }));
    fireEvent.click(screen.getByRole('button', { name: '批量物理删除 (2)' }));
    expect(confirm).toHaveBeenLastCalledWith('确定要永久物理删除选中的 2 首歌曲吗？\n此操作将永久删除磁盘上的音频文件和同名lrc歌词文件，并清除曲库记录，不可恢复！');
    expect(await screen.findByText('已隐藏 1 首，仅影响当前账户。')).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: '选择 Song t2' })).toHaveProperty('checked', true);
    expect(screen.getByRole('button', { name: '批量物理删除 (1)' })).toBeTruthy();
    expect(readHiddenStore()).toEqual({});
  });
});
