import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api';
import type { ApiClient, User } from '../../api';
import type { FrameValue } from '../FrameContext';
import { TestFrame } from '../testing';
import { AccountSettings } from './AccountSettings';

afterEach(() => cleanup());

function renderWith(user: User, api: Partial<Record<keyof ApiClient, unknown>>) {
  const fullApi = {
    fnosConfig: vi.fn(async () => ({ enabled: false, gateway: false })),
    // The hidden-tracks block below the account card reads its list on open.
    listHiddenTracks: vi.fn(async () => []),
    ...api,
  } as unknown as ApiClient;
  let current = user;
  function Harness() {
    const [u, setU] = useState(user);
    current = u;
    const value = { api: fullApi, user: u, setUser: setU, signOut: vi.fn() } as unknown as FrameValue;
    return (
      <TestFrame value={value}>
        <AccountSettings />
      </TestFrame>
    );
  }
  return { api: fullApi, current: () => current, ...render(<Harness />) };
}

const lib = (id: string, kind: string) => ({ id, name: `库${id}`, kind, permission: 'view', track_count: 0, total_size_bytes: 0 });

describe('account settings', () => {
  it.each([
    { name: 'administrator', user: { username: 'a', role: 'admin' }, text: '管理员账户，可访问全部曲库并管理服务器。', role: '管理员', reach: '全部曲库' },
    { name: 'member', user: { username: 'm', role: 'member', status: 'disabled', libraries: [lib('1', 'music'), lib('2', 'audiobook')] }, text: '普通用户账户，仅显示管理员授权的曲库。', role: '普通用户', reach: '2 个' },
  ])('$name', async ({ user, text, role, reach }) => {
    await act(async () => {
      renderWith(user as User, {});
    });
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.getByText(role)).toBeInTheDocument();
    expect(screen.getByText(reach)).toBeInTheDocument();
    expect(screen.getByText(user.status === 'disabled' ? '已停用' : '正常')).toBeInTheDocument();
    expect(screen.queryByText('可访问的音乐库') !== null).toBe(!!user.libraries);
    expect(screen.queryByText('可访问的有声书库') !== null).toBe(!!user.libraries);
    expect(screen.queryByText('请先设置新的登录密码')).toBeNull();
  });

  it('the forced password form checks, saves and disappears', async () => {
    const changeOwnPassword = vi.fn(async () => undefined);
    const h = renderWith({ username: 'n', must_change_password: true }, { changeOwnPassword });
    await act(async () => undefined);
    const save = screen.getByRole('button', { name: '保存新密码' });
    fireEvent.change(screen.getByLabelText('新密码'), { target: { value: 'abc' } });
    fireEvent.click(save);
    expect(screen.getByRole('alert')).toHaveTextContent('密码至少需要 6 个字符');
    fireEvent.change(screen.getByLabelText('新密码'), { target: { value: 'abcdef' } });
    fireEvent.change(screen.getByLabelText('确认新密码'), { target: { value: 'abcdeg' } });
    fireEvent.click(save);
    expect(screen.getByRole('alert')).toHaveTextContent('两次输入的密码不一致');
    expect(changeOwnPassword).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText('确认新密码'), { target: { value: 'abcdef' } });
    await act(async () => fireEvent.click(save));
    expect(changeOwnPassword).toHaveBeenCalledWith('abcdef');
    expect(screen.queryByText('请先设置新的登录密码')).toBeNull();
    expect(h.current().must_change_password).toBeUndefined();
  });

  it('a refused password change shows the described error and keeps the form', async () => {
    const changeOwnPassword = vi.fn(async () => {
      throw new ApiError('invalid password', { status: 400 });
    });
    renderWith({ username: 'n', must_change_password: true }, { changeOwnPassword });
    await act(async () => undefined);
    fireEvent.change(screen.getByLabelText('新密码'), { target: { value: 'abcdef' } });
    fireEvent.change(screen.getByLabelText('确认新密码'), { target: { value: 'abcdef' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存新密码' })));
    expect(screen.getByRole('alert')).toHaveTextContent('密码至少需要 12 个字符');
    expect(screen.getByText('请先设置新的登录密码')).toBeInTheDocument();
  });

  it.each([
    { name: 'bind', user: { username: 'u' }, button: '绑定当前账号', op: 'fnosBind' },
    { name: 'unbind', user: { username: 'u', fnos_uid: '1000' }, button: '解除绑定', op: 'fnosUnbind' },
  ])('fnOS $name', async ({ user, button, op }) => {
    const ops = { fnosBind: vi.fn(async () => undefined), fnosUnbind: vi.fn(async () => { throw new ApiError('boom', { status: 500 }); }) };
    await act(async () => {
      renderWith(user, { fnosConfig: vi.fn(async () => ({ enabled: true, gateway: true })), ...ops });
    });
    if (user.fnos_uid) expect(screen.getByText(/已绑定飞牛账号（1000）/)).toBeInTheDocument();
    const reload = vi.fn();
    Object.defineProperty(window, 'location', { configurable: true, value: { ...window.location, reload } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: button })));
    expect(ops[op as keyof typeof ops]).toHaveBeenCalledTimes(1);
    if (op === 'fnosBind') expect(reload).toHaveBeenCalled();
    else expect(screen.getByRole('alert')).toHaveTextContent('服务器处理失败：boom');
  });

  it('hides the fnOS card without the gateway', async () => {
    await act(async () => {
      renderWith({ username: 'u' }, {});
    });
    expect(screen.queryByText('飞牛账号绑定')).toBeNull();
  });
});
