import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api';
import type { ApiClient } from '../../api';
import { LoginScreen } from './LoginScreen';
import { FNOS_NOT_BOUND_NOTICE } from './useFnosLogin';

// jsdom has no canvas: the drawing itself is checked in qrImage.test.ts.
vi.mock('./qrImage', async (orig) => ({
  ...(await orig<typeof import('./qrImage')>()),
  drawQr: vi.fn(async () => 'data:image/png;base64,AAAA'),
}));

function fakeApi(overrides: Partial<Record<keyof ApiClient, unknown>> = {}): ApiClient {
  return {
    fnosConfig: vi.fn(async () => ({ enabled: false, gateway: false })),
    login: vi.fn(async () => ({ token: 't1' })),
    register: vi.fn(async () => ({ username: 'admin' })),
    fnosGatewayLogin: vi.fn(async () => ({ token: 'f1' })),
    createQRLogin: vi.fn(async () => ({ qr_token: 'q', poll_token: 'p', target: { server_name: '客厅 NAS', server_url: 'http://nas' }, expires_at: '' })),
    qrLoginStatus: vi.fn(async () => ({ state: 'pending', expires_at: '' })),
    exchangeQRLogin: vi.fn(async () => ({ token: 'qr-token' })),
    ...overrides,
  } as unknown as ApiClient;
}

function fill(label: string, value: string) {
  fireEvent.change(screen.getByPlaceholderText(label), { target: { value } });
}

afterEach(() => cleanup());

describe('password form', () => {
  it.each([
    { mode: 'register', user: '', pw: '', confirm: '', error: '请输入用户名' },
    { mode: 'register', user: 'admin', pw: '', confirm: '', error: '请输入密码' },
    { mode: 'register', user: 'admin', pw: '12345', confirm: '12345', error: '密码至少需要 6 个字符' },
    { mode: 'register', user: 'admin', pw: '123456', confirm: '654321', error: '两次输入的密码不一致' },
    { mode: 'login', user: '   ', pw: 'x', confirm: '', error: '请输入用户名' },
    { mode: 'login', user: 'admin', pw: '', confirm: '', error: '请输入密码' },
  ] as const)('$mode: shows "$error" and sends nothing', async ({ mode, user, pw, confirm, error }) => {
    const api = fakeApi();
    render(<LoginScreen mode={mode} api={api} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    fill('请输入用户名', user);
    fill('请输入密码', pw);
    if (mode === 'register') fill('请再次输入密码', confirm);
    fireEvent.click(screen.getByRole('button', { name: mode === 'register' ? '创建账户并进入' : '登录' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(error);
    expect(api.login).not.toHaveBeenCalled();
    expect(api.register).not.toHaveBeenCalled();
  });

  it('register creates the account then signs in with the trimmed name', async () => {
    const api = fakeApi();
    const onSession = vi.fn();
    render(<LoginScreen mode="register" api={api} onSession={onSession} theme="dark" onToggleTheme={vi.fn()} />);
    fill('请输入用户名', '  admin ');
    fill('请输入密码', '123456');
    fill('请再次输入密码', '123456');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '创建账户并进入' })));
    expect(api.register).toHaveBeenCalledWith('admin', '123456');
    expect(api.login).toHaveBeenCalledWith('admin', '123456');
    expect(onSession).toHaveBeenCalledWith({ token: 't1' });
  });

  it('a refused login shows the described error', async () => {
    const api = fakeApi({
      login: vi.fn(async () => {
        throw new ApiError('invalid username or password', { status: 401 });
      }),
    });
    render(<LoginScreen mode="login" api={api} onSession={vi.fn()} theme="light" onToggleTheme={vi.fn()} />);
    fill('请输入用户名', 'admin');
    fill('请输入密码', 'wrong');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '登录' })));
    expect(screen.getByRole('alert')).toHaveTextContent('账号或密码错误');
  });

  it('a mode change clears the password and the error but keeps the name', async () => {
    const api = fakeApi();
    const { rerender } = render(<LoginScreen mode="register" api={api} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    fill('请输入用户名', 'admin');
    fill('请输入密码', '1');
    fireEvent.click(screen.getByRole('button', { name: '创建账户并进入' }));
    expect(screen.getByRole('alert')).toBeInTheDocument();
    rerender(<LoginScreen mode="login" api={api} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    expect(screen.getByPlaceholderText('请输入用户名')).toHaveValue('admin');
    expect(screen.getByPlaceholderText('请输入密码')).toHaveValue('');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('fnOS sign-in', () => {
  it.each([
    { name: 'no gateway: nothing shown, no attempt', config: { enabled: true, gateway: false }, mode: 'login', auto: false },
    { name: 'login mode signs in at once', config: { enabled: true, gateway: true }, mode: 'login', auto: true },
    { name: 'register mode waits for the button', config: { enabled: true, gateway: true }, mode: 'register', auto: false },
  ] as const)('$name', async ({ config, mode, auto }) => {
    const api = fakeApi({ fnosConfig: vi.fn(async () => config) });
    const onSession = vi.fn();
    await act(async () => {
      render(<LoginScreen mode={mode} api={api} onSession={onSession} theme="dark" onToggleTheme={vi.fn()} />);
    });
    expect(api.fnosGatewayLogin).toHaveBeenCalledTimes(auto ? 1 : 0);
    expect(onSession).toHaveBeenCalledTimes(auto ? 1 : 0);
    if (!config.gateway) expect(screen.queryByText('或')).toBeNull();
    if (mode === 'register') expect(screen.getByRole('button', { name: '使用飞牛账号注册管理员' })).toBeInTheDocument();
  });

  it('an unbound account shows its notice instead of the button', async () => {
    const api = fakeApi({
      fnosConfig: vi.fn(async () => ({ enabled: true, gateway: true })),
      fnosGatewayLogin: vi.fn(async () => {
        throw new ApiError('not bound', { status: 403, code: 'fnos_not_bound' });
      }),
    });
    await act(async () => {
      render(<LoginScreen mode="login" api={api} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    });
    expect(screen.getByRole('status')).toHaveTextContent(FNOS_NOT_BOUND_NOTICE);
    expect(screen.queryByRole('button', { name: '使用飞牛账号登录' })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('QR sign-in', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('polls at 800 ms then every 1500 ms and exchanges once confirmed', async () => {
    const states = ['pending', 'expired', 'confirmed'];
    const api = fakeApi({ qrLoginStatus: vi.fn(async () => ({ state: states.shift()!, expires_at: '' })) });
    const onSession = vi.fn();
    render(<LoginScreen mode="login" api={api} onSession={onSession} theme="dark" onToggleTheme={vi.fn()} />);
    await act(async () => fireEvent.click(screen.getByRole('tab', { name: '二维码登录' })));
    await act(async () => vi.advanceTimersByTimeAsync(50));
    expect(screen.getByAltText('Tunebarn 登录二维码')).toBeInTheDocument();
    expect(screen.getByText('请使用已登录的客户端扫码')).toBeInTheDocument();
    expect(screen.getByText('客厅 NAS')).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTimeAsync(700));
    expect(api.qrLoginStatus).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTimeAsync(50));
    expect(api.qrLoginStatus).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(1400));
    expect(api.qrLoginStatus).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(100));
    expect(api.qrLoginStatus).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTimeAsync(1500));
    expect(api.qrLoginStatus).toHaveBeenCalledTimes(3);
    expect(api.exchangeQRLogin).toHaveBeenCalledWith('p');
    expect(onSession).toHaveBeenCalledWith({ token: 'qr-token' });
  });

  it('a failed status check shows its message and stops polling', async () => {
    const api = fakeApi({
      qrLoginStatus: vi.fn(async () => {
        throw new ApiError('boom', { status: 500 });
      }),
    });
    render(<LoginScreen mode="login" api={api} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    await act(async () => fireEvent.click(screen.getByRole('tab', { name: '二维码登录' })));
    await act(async () => vi.advanceTimersByTimeAsync(900));
    expect(screen.getByRole('alert')).toHaveTextContent('服务器处理失败：boom');
    await act(async () => vi.advanceTimersByTimeAsync(5000));
    expect(api.qrLoginStatus).toHaveBeenCalledTimes(1);
  });
});

describe('method tabs', () => {
  it('are a tab list whose chosen tab names the panel it shows and alone takes the Tab key', async () => {
    render(<LoginScreen mode="login" api={fakeApi()} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    const password = screen.getByRole('tab', { name: '密码登录' });
    const qr = screen.getByRole('tab', { name: '二维码登录' });
    expect(screen.getByRole('tablist', { name: '登录方式' })).toContainElement(password);
    expect([password.tabIndex, qr.tabIndex]).toEqual([0, -1]);
    const panel = screen.getByRole('tabpanel', { name: '密码登录' });
    expect(password).toHaveAttribute('aria-controls', panel.id);
    expect(panel).toContainElement(screen.getByPlaceholderText('请输入用户名'));
  });

  it.each([
    ['ArrowRight', '二维码登录'],
    ['ArrowLeft', '二维码登录'],
    ['End', '二维码登录'],
    ['Home', '密码登录'],
  ])('%s from the password tab moves to and chooses %s', async (key, chosen) => {
    render(<LoginScreen mode="login" api={fakeApi()} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    const password = screen.getByRole('tab', { name: '密码登录' });
    password.focus();
    await act(async () => fireEvent.keyDown(password, { key }));
    const tab = screen.getByRole('tab', { name: chosen });
    expect(tab).toHaveFocus();
    expect(tab).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tabpanel', { name: chosen })).toBeInTheDocument();
  });

  it('a first-administrator form has no tabs', () => {
    render(<LoginScreen mode="register" api={fakeApi()} onSession={vi.fn()} theme="dark" onToggleTheme={vi.fn()} />);
    expect(screen.queryByRole('tablist')).toBeNull();
    expect(screen.queryByRole('tabpanel')).toBeNull();
  });
});
