import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand';
import { ApiError, readScrapeSettings, type ApiClient } from '../../api';
import { TestFrame } from '../../frame/testing';
import { ServerHealthContext, type ServerHealth, type ServerHealthStore } from '../../frame/shell/useServerHealth';
import { LibrariesSettings } from './LibrariesSettings';

function health(online: boolean): ServerHealthStore {
  const store = createStore<ServerHealth>()(() => ({ status: online ? 'online' : 'offline', version: null, settled: online ? 'online' : 'offline' }));
  return { store, get: store.getState, subscribe: store.subscribe, check: async () => undefined, cancel: () => undefined };
}

const library = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  id, name, kind: 'music', created_at: '', track_count: 10, total_size_bytes: 0, directories: [], ...extra,
});

function fakeApi(overrides: Partial<Record<keyof ApiClient, unknown>> = {}) {
  return {
    listLibraries: vi.fn(async () => [library('first', '第一'), library('default', '默认曲库')]),
    listLibraryRoots: vi.fn(async () => [{ id: 'vol1', name: '存储空间 1', path: '/vol1' }]),
    libraryAdminStatus: vi.fn(async () => ({ libraries: [], track_count: 10, total_size_bytes: 0, scanning: false, permission_required: false, last_scanned_at: null, last_error: null })),
    libraryWatchStatus: vi.fn(async () => ({ enabled: true, active: true, last_error: '' })),
    scrapeAutomationSettings: vi.fn(async () => readScrapeSettings({})),
    scanLibrary: vi.fn(),
    scanLibraryIncrementally: vi.fn(),
    ...overrides,
  } as unknown as ApiClient;
}

function renderScreen(api: ApiClient, { online = true, kind = 'music' as 'music' | 'audiobook' } = {}) {
  const notify = vi.fn();
  render(
    <TestFrame value={{ api, notify, reloadLibraries: () => undefined }}>
      <ServerHealthContext.Provider value={health(online)}>
        <LibrariesSettings kind={kind} />
      </ServerHealthContext.Provider>
    </TestFrame>,
  );
  return { notify };
}

describe('library management screen', () => {
  it('selects the "default" library and unfolds one whose directory is gone', async () => {
    const api = fakeApi({
      listLibraries: vi.fn(async () => [
        library('first', '第一', { directories: [{ id: 1, library_id: 'first', path: '/vol1/old', sort_order: 0, missing: true }] }),
        library('default', '默认曲库'),
      ]),
    });
    renderScreen(api);
    const chosen = (await screen.findByText('默认曲库')).closest('li')!;
    expect(chosen).toHaveClass('is-selected');
    const broken = screen.getByText('第一').closest('li')!;
    expect(within(broken).getByText('含失效目录')).toBeInTheDocument();
    expect(within(broken).getByText('已失效 (磁盘目录已删除)')).toHaveAttribute('title', '本地磁盘上未检测到此目录，已失效');
  });

  it('shows the endpoint hint when the scan request is answered 405', async () => {
    const api = fakeApi({ scanLibrary: vi.fn(async () => { throw new ApiError('method not allowed', { status: 405 }); }) });
    renderScreen(api);
    await userEvent.click(await screen.findByRole('button', { name: '开始完整扫描' }));
    const box = await screen.findByRole('alert');
    expect(box).toHaveTextContent('扫描请求失败');
    expect(within(box).getByText('POST /api/v1/library/scan')).toBeInTheDocument();
    expect(api.scanLibrary).toHaveBeenCalledWith('music');
  });

  it('announces a scan answered when done with the processed and total counts', async () => {
    const api = fakeApi({ scanLibrary: vi.fn(async () => ({ tracks: [], total: 120, processed: 3, scan_id: '', mode: '', scanned_at: '2025-03-04T09:05:00' })) });
    const { notify } = renderScreen(api);
    await userEvent.click(await screen.findByRole('button', { name: '开始完整扫描' }));
    await waitFor(() => expect(notify).toHaveBeenCalledWith('完整扫描完成，本次处理 3 首，曲库共 120 首', 'success'));
    expect(await screen.findByText('2025/03/04 09:05')).toBeInTheDocument();
  });

  it('offers resume and cancel for a scan the server paused', async () => {
    const api = fakeApi({
      libraryAdminStatus: vi.fn(async () => ({
        libraries: [], track_count: 10, total_size_bytes: 0, scanning: false, scan_control_state: 'paused', permission_required: false, last_scanned_at: null, last_error: null,
        ingestion: { files_discovered: 5, files_total: 0, local_extract: { total: 0, processed: 5, pending: 0, running: 0, failed: 0, rate_per_second: 0 }, network_fill: { total: 0, processed: 0, pending: 0, running: 0, failed: 0, rate_per_second: 0 } },
      })),
    });
    renderScreen(api);
    const controls = await screen.findByRole('group', { name: '扫描控制' });
    expect(within(controls).getAllByRole('button').map((b) => b.textContent)).toEqual(['继续', '取消']);
  });

  it('asks nothing about parallelism while the server is offline', async () => {
    const api = fakeApi();
    renderScreen(api, { online: false });
    expect(await screen.findAllByText(/服务尚未连接，暂时无法读取入库并行度设置。/)).toHaveLength(2);
    expect(api.scrapeAutomationSettings).not.toHaveBeenCalled();
  });

  it('the audiobook screen changes only the kind words: the catalogue keeps its fixed texts', async () => {
    const api = fakeApi({ listLibraries: vi.fn(async () => []) });
    renderScreen(api, { kind: 'audiobook' });
    expect(await screen.findByText('暂无曲库')).toBeInTheDocument();
    expect(screen.getByText('创建第一个曲库后即可分配授权目录。')).toBeInTheDocument();
    expect(screen.getByLabelText('曲库名称')).toHaveAttribute('placeholder', '请输入曲库名称');
    expect(screen.getByRole('heading', { name: '有声书库管理' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '创建有声书库' })).toBeDisabled();
    expect(screen.getByText('当前书目')).toBeInTheDocument();
  });

  it('adding a directory takes the focus to the picker, which stands below the whole list', async () => {
    const api = fakeApi({ browseLibraryRoot: vi.fn(async () => ({ directories: [] })) });
    renderScreen(api);
    const first = (await screen.findByText('第一')).closest('li')!;
    await userEvent.click(within(first).getByRole('button', { name: '添加目录' }));
    const picker = screen.getByRole('region', { name: '选择授权目录' });
    await waitFor(() => expect(picker).toHaveFocus());
    expect(picker).toHaveTextContent('第一 · 0 个已选');
  });
});

