// The authentication states: restore, sign-in completion, session end and sign-out.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ApiError, createApiClient, describeError, pageApiBase } from '../../api';
import type { ApiClient, AuthSession, User } from '../../api';
import { clearToken, readToken, saveToken } from '../storage';
import type { NoticeTone } from '../types';
import type { Navigation } from '../useNavigation';
import { SESSION_ENDED_MESSAGE, type AuthState } from './authState';

interface Options {
  notify(message: string, tone?: NoticeTone): void;
  navigation: Navigation;
}

export function useAuthSession({ notify, navigation }: Options) {
  const [state, setState] = useState<AuthState>({ kind: 'checking' });
  // Raised whenever the login screen must be created anew.
  const [loginScreenKey, setLoginScreenKey] = useState(0);
  const stateRef = useRef(state);
  stateRef.current = state;
  const notifyRef = useRef(notify);
  notifyRef.current = notify;

  const enterSignedOut = useCallback((next: { kind: 'register' } | { kind: 'login' }) => {
    const prev = stateRef.current.kind;
    if (prev !== 'register' && prev !== 'login') setLoginScreenKey((k) => k + 1);
    stateRef.current = next;
    setState(next);
  }, []);

  const api: ApiClient = useMemo(
    () =>
      createApiClient(pageApiBase(), {
        getToken: () => readToken() ?? undefined,
        onUnauthorized: () => {
          if (!readToken()) return; // a refused password is not a session end
          clearToken();
          enterSignedOut({ kind: 'login' });
          notifyRef.current(SESSION_ENDED_MESSAGE, 'error');
        },
      }),
    [enterSignedOut],
  );

  // Only the latest restore may decide the state (a quick "重试" starts a second one).
  const restoreSeq = useRef(0);

  const restore = useCallback(async () => {
    const mine = ++restoreSeq.current;
    const current = () => mine === restoreSeq.current;
    stateRef.current = { kind: 'checking' };
    setState({ kind: 'checking' });
    try {
      const setup = await api.authStatus();
      if (!current()) return;
      if (!setup.initialized) {
        clearToken();
        enterSignedOut({ kind: 'register' });
        return;
      }
      if (!readToken()) {
        enterSignedOut({ kind: 'login' });
        return;
      }
      const user = await api.me();
      if (!current()) return;
      setState({ kind: 'authenticated', user });
    } catch (err) {
      if (!current()) return;
      if (err instanceof ApiError && err.status === 401) {
        clearToken();
        enterSignedOut({ kind: 'login' });
      } else {
        setState({ kind: 'error', message: describeError(err) });
      }
    }
  }, [api, enterSignedOut]);

  useEffect(() => {
    void restore();
  }, [restore]);

  const { setMode, setSettingsSection, setMusicView } = navigation;

  const completeSignIn = useCallback(
    async (session: AuthSession) => {
      saveToken(session.token);
      try {
        const user = session.user ?? (await api.me());
        setState({ kind: 'authenticated', user });
        if (user.must_change_password) {
          setMode('settings');
          setSettingsSection('account');
          notifyRef.current('请先修改初始密码', 'info');
        } else {
          setMusicView('discovery');
          notifyRef.current('登录成功', 'success');
        }
      } catch (err) {
        clearToken();
        enterSignedOut({ kind: 'login' });
        notifyRef.current(describeError(err), 'error');
      }
    },
    [api, enterSignedOut, setMode, setMusicView, setSettingsSection],
  );

  const signOut = useCallback(async () => {
    try {
      await api.logout();
    } catch (err) {
      if (readToken()) notifyRef.current(describeError(err), 'error');
    }
    clearToken();
    enterSignedOut({ kind: 'login' });
  }, [api, enterSignedOut]);

  const setUser = useCallback((user: User) => {
    setState((s) => (s.kind === 'authenticated' ? { kind: 'authenticated', user } : s));
  }, []);

  /** A login screen that learns the server is set up (or not) switches mode in place. */
  const switchSignedOut = useCallback((kind: 'register' | 'login') => enterSignedOut({ kind }), [enterSignedOut]);

  return { api, state, loginScreenKey, restore, completeSignIn, signOut, setUser, switchSignedOut };
}
