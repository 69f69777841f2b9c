import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError, describeError, type ApiClient, type Library, type LibraryPermissionRecord, type User, type UserDeletionPreview } from '../../api';
import type { FrameValue } from '../../frame/FrameContext';
import { TestFrame } from '../../frame/testing';
import { SHORT_NAME } from './CreateUserForm';
import { UsersSettings } from './UsersSettings';

const ME: User = { id: 'u1', username: 'admin', role: 'admin', status: 'active', capabilities: ['music_download'] };
const MEMBER: User = { id: 'u2', username: 'listener', role: 'member', status: 'active', capabilities: [] };
const lib = (id: string, kind: string, track_count = 1234): Library => ({ id, name: `库 ${id}`, kind, created_at: '', directories: [], track_count, total_size_bytes: 0 });

interface Server {
  users: User[];
  libraries: Library[];
  permissions: LibraryPermissionRecord[];
  preview?: UserDeletionPreview;
}

function setup(server: Server, overrides: Partial<Record<keyof ApiClient, unknown>> = {}) {
  const api = {
    listUsers: vi.fn(async () => server.users),
    listLibraries: vi.fn(async () => server.libraries),
    listLibraryPermissions: vi.fn(async (id: string) => server.permissions.filter((p) => p.library_id === id)),
    createUser: vi.fn(async () => ({ username: 'x' })),
    updateUser: vi.fn(async () => ({ username: 'x' })),
    setLibraryPermission: vi.fn(async (library_id: string, user_id: string, role: string) => {
      server.permissions.push({ library_id, user_id, role });
      return { library_id, user_id, role };
    }),
    deleteLibraryPermission: vi.fn(async () => undefined),
    setUserPassword: vi.fn(async () => undefined),
    revokeUserSessions: vi.fn(async () => undefined),
    userDeletionPreview: vi.fn(async () => server.preview ?? { has_download_library: false }),
    deleteUser: vi.fn(async () => undefined),
    ...overrides,
  };
  const value = { api: api as unknown as ApiClient, user: ME, notify: vi.fn() } as unknown as FrameValue;
  render(
    <TestFrame value={value}>
      <UsersSettings />
    </TestFrame>,
  );
  return api;
}

const card = (name: string) => screen.getByRole('article', { name });
const someUsers = (n: number): User[] => [ME, ...Array.from({ length: n - 1 }, (_, i) => ({ ...MEMBER, id: `m${i}`, username: `member${i}` }))];

describe('users screen', () => {
  it.each([
    [5, '已达到用户上限，请先删除不再使用的账户。', true],
    [3, '还可以创建 2 个用户。', false],
  ])('with %i users the limit notice and the form follow the limit', async (n, detail, full) => {
    setup({ users: someUsers(n), libraries: [], permissions: [] });
    await screen.findByText(`${n} / 5 个用户`);
    expect(screen.getByText(detail)).toBeInTheDocument();
    expect(screen.getByRole('status').classList.contains('is-full')).toBe(full);
    const button = screen.getByRole('button', { name: full ? '已达上限' : '创建用户' });
    expect(button).toHaveProperty('disabled', full);
    for (const label of ['用户名', '初始密码', '角色']) expect(screen.getAllByLabelText(label)[0]).toHaveProperty('disabled', full);
  });

  it('creates a user with the trimmed name and empties the form after success', async () => {
    const api = setup({ users: [ME], libraries: [], permissions: [] });
    await screen.findByText('1 / 5 个用户');
    const form = screen.getByRole('form', { name: '创建用户' });
    fireEvent.change(within(form).getByLabelText('用户名'), { target: { value: '  guest ' } });
    fireEvent.change(within(form).getByLabelText('初始密码'), { target: { value: ' secret ' } });
    fireEvent.change(within(form).getByLabelText('角色'), { target: { value: 'admin' } });
    fireEvent.click(within(form).getByRole('button', { name: '创建用户' }));
    await waitFor(() => expect(api.createUser).toHaveBeenCalledWith({ username: 'guest', password: ' secret ', role: 'admin' }));
    await waitFor(() => expect(within(form).getByLabelText('用户名')).toHaveValue(''));
    expect(within(form).getByLabelText('初始密码')).toHaveValue('');
    expect(within(form).getByLabelText('角色')).toHaveValue('member');
    expect(api.listUsers).toHaveBeenCalledTimes(2);
  });

  it.each(['    ', ' ab  '])('a name short of three characters once trimmed (%j) is refused in the form, not ignored', async (typed) => {
    const api = setup({ users: [ME], libraries: [], permissions: [] });
    await screen.findByText('1 / 5 个用户');
    const form = screen.getByRole('form', { name: '创建用户' });
    const name = within(form).getByLabelText<HTMLInputElement>('用户名');
    fireEvent.change(name, { target: { value: typed } });
    fireEvent.change(within(form).getByLabelText('初始密码'), { target: { value: 'secret1' } });
    fireEvent.click(within(form).getByRole('button', { name: '创建用户' }));
    expect(name.validationMessage).toBe(SHORT_NAME);
    expect(api.createUser).not.toHaveBeenCalled();
    fireEvent.change(name, { target: { value: 'abc' } });
    expect(name.validity.valid).toBe(true);
  });

  it('a refusal at the limit reads as the limit message and keeps what was typed', async () => {
    const api = setup({ users: someUsers(4), libraries: [], permissions: [] }, {
      createUser: vi.fn(async () => Promise.reject(new ApiError('user limit exceeded', { status: 409 }))),
    });
    await screen.findByText('4 / 5 个用户');
    const form = screen.getByRole('form', { name: '创建用户' });
    fireEvent.change(within(form).getByLabelText('用户名'), { target: { value: 'late' } });
    fireEvent.change(within(form).getByLabelText('初始密码'), { target: { value: 'secret1' } });
    fireEvent.click(within(form).getByRole('button', { name: '创建用户' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('最多只能创建 5 个用户，请先删除不再使用的账户');
    expect(api.createUser).toHaveBeenCalledTimes(1);
    expect(within(form).getByLabelText('用户名')).toHaveValue('late');
  });

  it('keeps the own card from changing its role, status or existence but lets it reset, sign out and switch modules', async () => {
    setup({ users: [ME, MEMBER], libraries: [lib('m', 'music')], permissions: [] });
    const own = await screen.findByRole('article', { name: 'admin' });
    expect(within(own).getByText('当前账户')).toBeInTheDocument();
    expect(within(own).getByLabelText('角色')).toBeDisabled();
    expect(within(own).getByLabelText('状态')).toBeDisabled();
    expect(within(own).getByRole('button', { name: '删除用户' })).toBeDisabled();
    expect(within(own).getByRole('button', { name: '退出全部设备' })).toBeEnabled();
    expect(within(own).getByRole('switch', { name: '音乐功能' })).toBeEnabled();
    // administrators hold every library: no download switch, no permission rows
    expect(within(own).queryByRole('switch', { name: '允许音乐下载' })).toBeNull();
    expect(within(own).queryByText('音乐库权限')).toBeNull();
    expect(within(card('listener')).getByRole('switch', { name: '允许音乐下载' })).toBeInTheDocument();
  });

  it('switches send role and status with the one changed flag', async () => {
    const api = setup({ users: [ME, { ...MEMBER, capabilities: ['audiobook_disabled'] }], libraries: [], permissions: [] });
    await screen.findByRole('article', { name: 'listener' });
    const member = card('listener');
    expect(within(member).getByRole('switch', { name: '有声书功能' })).not.toBeChecked();
    fireEvent.click(within(member).getByRole('switch', { name: '有声书功能' }));
    await waitFor(() => expect(api.updateUser).toHaveBeenCalledWith('u2', { role: 'member', status: 'active', audiobook_enabled: true }));
    await waitFor(() => expect(within(member).getByRole('switch', { name: '允许音乐下载' })).toBeEnabled());
    fireEvent.click(within(member).getByRole('switch', { name: '允许音乐下载' }));
    await waitFor(() => expect(api.updateUser).toHaveBeenLastCalledWith('u2', { role: 'member', status: 'active', music_download: true }));
    await waitFor(() => expect(within(member).getByLabelText('状态')).toBeEnabled());
    fireEvent.change(within(member).getByLabelText('状态'), { target: { value: 'disabled' } });
    await waitFor(() => expect(api.updateUser).toHaveBeenLastCalledWith('u2', { role: 'member', status: 'disabled' }));
  });

  it('shows library groups music first and grants and removes a level', async () => {
    const server: Server = { users: [ME, MEMBER], libraries: [lib('b', 'audiobook', 7), lib('m', '')], permissions: [] };
    const api = setup(server);
    await screen.findByRole('article', { name: 'listener' });
    const member = card('listener');
    const groups = within(member).getAllByRole('region').map((r) => r.getAttribute('aria-label'));
    expect(groups).toEqual(['音乐库权限', '有声书库权限']);
    expect(within(member).getByText(`${new Intl.NumberFormat().format(1234)} 首`)).toBeInTheDocument();
    expect(within(member).getByText('7 个章节音频')).toBeInTheDocument();
    const select = within(member).getByLabelText('listener 在 库 m 的权限');
    expect(select).toHaveValue('none');
    expect(within(member).getByLabelText('listener 在 库 b 的权限').querySelector('option[value="manage"]')).toHaveTextContent('有声书库管理');
    fireEvent.change(select, { target: { value: 'view' } });
    await waitFor(() => expect(api.setLibraryPermission).toHaveBeenCalledWith('m', 'u2', 'view'));
    await waitFor(() => expect(within(card('listener')).getByLabelText('listener 在 库 m 的权限')).toHaveValue('view'));
    fireEvent.change(within(card('listener')).getByLabelText('listener 在 库 m 的权限'), { target: { value: 'none' } });
    await waitFor(() => expect(api.deleteLibraryPermission).toHaveBeenCalledWith('m', 'u2'));
  });

  it('a failed change stays visible after the reload that follows it', async () => {
    const failure = new ApiError('user not found', { status: 404 });
    const api = setup(
      { users: [ME, MEMBER], libraries: [], permissions: [] },
      { revokeUserSessions: vi.fn(async () => Promise.reject(failure)) },
    );
    await screen.findByRole('article', { name: 'listener' });
    fireEvent.click(within(card('listener')).getByRole('button', { name: '退出全部设备' }));
    await waitFor(() => expect(api.listUsers).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(within(card('listener')).getByRole('button', { name: '退出全部设备' })).toBeEnabled());
    expect(screen.getByRole('alert')).toHaveTextContent(describeError(failure));
  });

  it('a failed permission list fails the whole load', async () => {
    setup(
      { users: [ME], libraries: [lib('m', 'music')], permissions: [] },
      { listLibraryPermissions: vi.fn(async () => Promise.reject(new ApiError('boom', { status: 500 }))) },
    );
    expect(await screen.findByRole('alert')).toBeInTheDocument();
    expect(screen.queryByRole('article')).toBeNull();
  });

  it('enables the reset only from six characters and empties the field after the reset', async () => {
    const api = setup({ users: [ME, MEMBER], libraries: [], permissions: [] });
    await screen.findByRole('article', { name: 'listener' });
    const field = within(card('listener')).getByLabelText('重置 listener 的密码');
    const reset = within(card('listener')).getByRole('button', { name: '重置密码' });
    fireEvent.change(field, { target: { value: '12345' } });
    expect(reset).toBeDisabled();
    fireEvent.change(field, { target: { value: '123456' } });
    expect(reset).toBeEnabled();
    fireEvent.click(reset);
    await waitFor(() => expect(api.setUserPassword).toHaveBeenCalledWith('u2', '123456'));
    await waitFor(() => expect(field).toHaveValue(''));
  });

  it('deletes a user without a download library with no action and closes the dialog', async () => {
    const api = setup({ users: [ME, MEMBER], libraries: [], permissions: [] });
    await screen.findByRole('article', { name: 'listener' });
    fireEvent.click(within(card('listener')).getByRole('button', { name: '删除用户' }));
    const dialog = await screen.findByRole('dialog', { name: '删除 listener' });
    expect(within(dialog).getByText('该账户没有专属下载曲库。删除后将同时清除账户、登录会话和个人资料。')).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole('button', { name: '确认删除用户' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(api.deleteUser).toHaveBeenCalledWith('u2', undefined);
  });

  it('holds deletion and transfer while download jobs run', async () => {
    setup({
      users: [ME, MEMBER],
      libraries: [],
      permissions: [],
      preview: { has_download_library: true, library_name: 'listener 的下载', total_size_bytes: 1.5 * 1024 ** 3, active_download_jobs: 2 },
    });
    await screen.findByRole('article', { name: 'listener' });
    fireEvent.click(within(card('listener')).getByRole('button', { name: '删除用户' }));
    const dialog = await screen.findByRole('dialog', { name: '删除 listener' });
    expect(within(dialog).getByText('0 首歌曲 · 1.5 GB')).toBeInTheDocument();
    expect(within(dialog).getByText(/该用户仍有 2 个下载任务进行中/)).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: '保留曲库并转交给我' })).toBeDisabled();
    expect(within(dialog).getByRole('button', { name: '删除账户和下载文件' })).toBeDisabled();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: '取消' })));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
