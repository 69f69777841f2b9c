// Signing in as the host platform's user.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ApiError, describeError } from '../../api';
import type { ApiClient, AuthSession } from '../../api';

export const FNOS_NOT_BOUND_NOTICE =
  '检测到飞牛账号尚未绑定 Tunebarn 账户，请使用已有账户密码登录后，在「设置 → 账户」中绑定飞牛账号。';
export const FNOS_FIRST_ADMIN_NOTICE = '首次注册需要使用飞牛管理员账号，请使用飞牛管理员登录后再试。';

interface Options {
  api: ApiClient;
  autoLogin: boolean;
  onSession(s: AuthSession): void;
  onError(message: string): void;
}

export function useFnosLogin({ api, autoLogin, onSession, onError }: Options) {
  const [available, setAvailable] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const attempted = useRef(false);
  const alive = useRef(true);
  const cb = useRef({ onSession, onError });
  cb.current = { onSession, onError };

  useEffect(() => {
    alive.current = true;
    api.fnosConfig().then(
      (c) => alive.current && setAvailable(c.enabled && c.gateway),
      () => alive.current && setAvailable(false),
    );
    return () => {
      alive.current = false;
    };
  }, [api]);

  const signIn = useCallback(async () => {
    setBusy(true);
    try {
      const session = await api.fnosGatewayLogin();
      if (alive.current) cb.current.onSession(session);
    } catch (err) {
      if (!alive.current) return;
      const code = err instanceof ApiError ? err.code : undefined;
      if (code === 'fnos_not_bound') setNotice(FNOS_NOT_BOUND_NOTICE);
      else if (code === 'fnos_first_admin_required') setNotice(FNOS_FIRST_ADMIN_NOTICE);
      else cb.current.onError(describeError(err));
    } finally {
      if (alive.current) setBusy(false);
    }
  }, [api]);

  useEffect(() => {
    if (autoLogin && available && !attempted.current) {
      attempted.current = true;
      void signIn();
    }
  }, [autoLogin, available, signIn]);

  return { available, notice, busy, signIn };
}
