import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api';
import { useNavigation } from '../useNavigation';
import { DEFAULT_PREFERENCES } from '../types';
import { SESSION_ENDED_MESSAGE } from './authState';

type Options = { getToken(): string | undefined; onUnauthorized(): void };
const fake = {
  options: null as Options | null,
  authStatus: vi.fn(),
  me: vi.fn(),
  logout: vi.fn(),
};

vi.mock('../../api', async (orig) => ({
  ...(await orig<typeof import('../../api')>()),
  createApiClient: (_base: string, options: Options) => {
    fake.options = options;
    return { authStatus: fake.authStatus, me: fake.me, logout: fake.logout };
  },
}));

const { useAuthSession } = await import('./useAuthSession');

function setup() {
  const notify = vi.fn();
  const hook = renderHook(() => {
    const navigation = useNavigation(DEFAULT_PREFERENCES);
    return { auth: useAuthSession({ notify, navigation }), navigation };
  });
  return { notify, hook };
}

const unauthorized = () => {
  fake.options?.onUnauthorized();
  return new ApiError('unauthorized', { status: 401 });
};

beforeEach(() => {
  localStorage.clear();
  fake.authStatus.mockReset();
  fake.me.mockReset();
  fake.logout.mockReset();
});
afterEach(() => cleanup());

describe('session restore', () => {
  it.each([
    { name: 'not initialized', token: 'x', status: { initialized: false }, me: null, want: 'register', tokenAfter: null },
    { name: 'no token', token: null, status: { initialized: true }, me: null, want: 'login', tokenAfter: null },
    { name: 'token accepted', token: 'x', status: { initialized: true }, me: { username: 'admin' }, want: 'authenticated', tokenAfter: 'x' },
    { name: 'token refused', token: 'x', status: { initialized: true }, me: '401', want: 'login', tokenAfter: null },
    { name: 'server down', token: 'x', status: 'down', me: null, want: 'error', tokenAfter: 'x' },
  ])('$name → $want', async ({ token, status, me, want, tokenAfter }) => {
    if (token) localStorage.setItem('tunebarn.auth-token', token);
    fake.authStatus.mockImplementation(async () => {
      if (status === 'down') throw new ApiError('无法连接服务器，请检查服务是否正在运行');
      return status;
    });
    fake.me.mockImplementation(async () => {
      if (me === '401') throw unauthorized();
      return me;
    });
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe(want));
    expect(localStorage.getItem('tunebarn.auth-token')).toBe(tokenAfter);
    if (me === '401') expect(notify).toHaveBeenCalledWith(SESSION_ENDED_MESSAGE, 'error');
    if (want === 'error') expect(hook.result.current.auth.state).toEqual({ kind: 'error', message: '无法连接服务器，请检查服务是否正在运行' });
  });

  it('a legacy token signs the user in and moves to the new key', async () => {
    localStorage.setItem('oakreel.auth-token', 'legacy');
    fake.authStatus.mockResolvedValue({ initialized: true });
    fake.me.mockResolvedValue({ username: 'admin' });
    const { hook } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('authenticated'));
    expect(localStorage.getItem('tunebarn.auth-token')).toBe('legacy');
    expect(localStorage.getItem('oakreel.auth-token')).toBeNull();
  });
});

describe('signing in and out', () => {
  beforeEach(() => fake.authStatus.mockResolvedValue({ initialized: true }));

  it.each([
    { name: 'plain user', user: { username: 'u' }, mode: 'music', section: 'general', notice: ['登录成功', 'success'] },
    { name: 'initial password', user: { username: 'u', must_change_password: true as const }, mode: 'settings', section: 'account', notice: ['请先修改初始密码', 'info'] },
  ])('$name', async ({ user, mode, section, notice }) => {
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('login'));
    await act(() => hook.result.current.auth.completeSignIn({ token: 'tok', user }));
    expect(hook.result.current.auth.state).toEqual({ kind: 'authenticated', user });
    expect(localStorage.getItem('tunebarn.auth-token')).toBe('tok');
    expect(hook.result.current.navigation.mode).toBe(mode);
    expect(hook.result.current.navigation.settingsSection).toBe(section);
    expect(notify).toHaveBeenLastCalledWith(...notice);
  });

  it('a session without user asks `me`; its failure returns to login', async () => {
    fake.me.mockRejectedValue(new ApiError('boom', { status: 500 }));
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('login'));
    await act(() => hook.result.current.auth.completeSignIn({ token: 'tok' }));
    expect(hook.result.current.auth.state.kind).toBe('login');
    expect(localStorage.getItem('tunebarn.auth-token')).toBeNull();
    expect(notify).toHaveBeenLastCalledWith('服务器处理失败：boom', 'error');
  });

  it('a 401 without a stored token is not a session end', async () => {
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('login'));
    act(() => fake.options!.onUnauthorized());
    expect(notify).not.toHaveBeenCalled();
  });

  it('a 401 while signed in ends the session', async () => {
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('login'));
    await act(() => hook.result.current.auth.completeSignIn({ token: 'tok', user: { username: 'u' } }));
    const before = hook.result.current.auth.loginScreenKey;
    act(() => fake.options!.onUnauthorized());
    expect(hook.result.current.auth.state.kind).toBe('login');
    expect(hook.result.current.auth.loginScreenKey).toBe(before + 1);
    expect(localStorage.getItem('tunebarn.auth-token')).toBeNull();
    expect(notify).toHaveBeenLastCalledWith(SESSION_ENDED_MESSAGE, 'error');
  });

  it.each([
    { name: 'logout accepted', fails: false, notice: false },
    { name: 'logout failed', fails: true, notice: true },
  ])('sign-out: $name', async ({ fails, notice }) => {
    fake.logout.mockImplementation(async () => {
      if (fails) throw new ApiError('boom', { status: 500 });
    });
    const { hook, notify } = setup();
    await waitFor(() => expect(hook.result.current.auth.state.kind).toBe('login'));
    await act(() => hook.result.current.auth.completeSignIn({ token: 'tok', user: { username: 'u' } }));
    notify.mockClear();
    await act(() => hook.result.current.auth.signOut());
    expect(hook.result.current.auth.state.kind).toBe('login');
    expect(localStorage.getItem('tunebarn.auth-token')).toBeNull();
    expect(notify).toHaveBeenCalledTimes(notice ? 1 : 0);
  });
});
