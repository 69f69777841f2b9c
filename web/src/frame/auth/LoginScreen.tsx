// The centred sign-in card: first administrator or login, by password, QR code or fnOS.
import { useEffect, useId, useState, type FormEvent, type KeyboardEvent, type ReactNode } from 'react';
import { describeError } from '../../api';
import type { ApiClient, AuthSession } from '../../api';
import { assetUrl, BRAND_LOGO } from '../assets';
import { Icon } from '../Icon';
import { ThemeButton } from '../ThemeButton';
import type { ResolvedTheme } from '../types';
import { QrLoginPanel } from './QrLoginPanel';
import { useFnosLogin } from './useFnosLogin';
import { validateLogin, type LoginMode } from './validateLogin';
import './LoginScreen.css';
import { LoginError } from './LoginError';

interface Props {
  mode: LoginMode;
  api: ApiClient;
  onSession(session: AuthSession): void | Promise<void>;
  theme: ResolvedTheme;
  onToggleTheme(): void;
}

const TEXT = {
  register: {
    eyebrow: '首次初始化',
    heading: '创建管理员账户',
    text: '创建首个管理员账户后即可配置曲库与用户。',
    submit: '创建账户并进入',
    fnos: '使用飞牛账号注册管理员',
  },
  login: {
    eyebrow: '账户登录',
    heading: '欢迎回来',
    text: '使用密码登录，或在已登录的 Tunebarn 客户端中扫描二维码。',
    submit: '登录',
    fnos: '使用飞牛账号登录',
  },
} as const;

type Method = 'password' | 'qr';
const METHODS: ReadonlyArray<{ method: Method; label: string }> = [
  { method: 'password', label: '密码登录' },
  { method: 'qr', label: '二维码登录' },
];

export function LoginScreen({ mode, api, onSession, theme, onToggleTheme }: Props) {
  const [method, setMethod] = useState<Method>('password');
  const tabsId = useId();
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const fnos = useFnosLogin({ api, autoLogin: mode === 'login', onSession, onError: setError });
  const text = TEXT[mode];
  const working = busy || fnos.busy;

  useEffect(() => {
    setPassword('');
    setConfirm('');
    setError(null);
    setMethod('password');
  }, [mode]);

  const choose = (next: Method) => {
    if (next === 'qr') setError(null);
    setMethod(next);
  };
  // A tab list: the arrows, Home and End move to a method and choose it; only the chosen tab is
  // in the Tab order.
  const onTabKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const at = METHODS.findIndex((m) => m.method === method);
    const to =
      e.key === 'ArrowRight' ? (at + 1) % METHODS.length
      : e.key === 'ArrowLeft' ? (at - 1 + METHODS.length) % METHODS.length
      : e.key === 'Home' ? 0
      : e.key === 'End' ? METHODS.length - 1
      : -1;
    if (to < 0) return;
    e.preventDefault();
    choose(METHODS[to].method);
    document.getElementById(`${tabsId}-${METHODS[to].method}-tab`)?.focus();
  };
  const panel = (content: ReactNode) =>
    mode === 'login' ? (
      <div role="tabpanel" id={`${tabsId}-${method}-panel`} aria-labelledby={`${tabsId}-${method}-tab`}>
        {content}
      </div>
    ) : (
      content
    );

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (working) return;
    const name = username.trim();
    const problem = validateLogin(mode, name, password, confirm);
    if (problem) {
      setError(problem);
      return;
    }
    setError(null);
    setBusy(true);
    try {
      if (mode === 'register') await api.register(name, password);
      const session = await api.login(name, password);
      setBusy(false);
      await onSession(session);
    } catch (err) {
      setError(describeError(err));
      setBusy(false);
    }
  };

  return (
    <div className="login-page">
      <ThemeButton theme={theme} onToggle={onToggleTheme} className="login-theme" />
      <main className="login-card glass">
        <div className="login-brand">
          <img src={assetUrl(BRAND_LOGO)} alt="" width={48} height={48} />
          <div>
            <strong>Tunebarn</strong>
            <span>琴坞 · 私人音乐库</span>
          </div>
        </div>
        <p className="eyebrow">{text.eyebrow}</p>
        <h1>{text.heading}</h1>
        <p className="login-text">{text.text}</p>

        {mode === 'login' ? (
          <div className="login-tabs" role="tablist" aria-label="登录方式" onKeyDown={onTabKey}>
            {METHODS.map(({ method: m, label }) => (
              <button
                key={m}
                type="button"
                role="tab"
                id={`${tabsId}-${m}-tab`}
                aria-selected={method === m}
                aria-controls={method === m ? `${tabsId}-${m}-panel` : undefined}
                tabIndex={method === m ? 0 : -1}
                className={method === m ? 'active' : ''}
                onClick={() => choose(m)}
              >
                {label}
              </button>
            ))}
          </div>
        ) : null}

        {method === 'qr' && mode === 'login' ? (
          panel(<QrLoginPanel api={api} onSession={onSession} />)
        ) : (
          panel(<form className="login-form" onSubmit={submit} noValidate>
            <label className="field">
              <span className="field__label">用户名</span>
              <input className="input" name="username" autoComplete="username" placeholder="请输入用户名" value={username} disabled={working} onChange={(e) => setUsername(e.target.value)} />
            </label>
            <label className="field">
              <span className="field__label">密码</span>
              <input className="input" name="password" type="password" autoComplete={mode === 'login' ? 'current-password' : 'new-password'} placeholder="请输入密码" value={password} disabled={working} onChange={(e) => setPassword(e.target.value)} />
            </label>
            {mode === 'register' ? (
              <label className="field">
                <span className="field__label">确认密码</span>
                <input className="input" name="confirm" type="password" autoComplete="new-password" placeholder="请再次输入密码" value={confirm} disabled={working} onChange={(e) => setConfirm(e.target.value)} />
              </label>
            ) : null}
            <LoginError message={error} />
            <button type="submit" className="btn btn--primary btn--block login-submit" disabled={working}>
              {busy ? (
                <>
                  <span className="spinner" aria-hidden="true" />
                  正在登录…
                </>
              ) : (
                text.submit
              )}
            </button>
          </form>)
        )}

        {fnos.notice ? (
          <p className="login-fnos-notice" role="status">
            <Icon name="alert" size={16} />
            {fnos.notice}
          </p>
        ) : fnos.available ? (
          <>
            <div className="login-divider"><span>或</span></div>
            <button type="button" className="btn btn--block login-fnos" disabled={working} onClick={() => { setError(null); void fnos.signIn(); }}>
              <Icon name="server" size={18} />
              {text.fnos}
            </button>
          </>
        ) : null}
      </main>
    </div>
  );
}
