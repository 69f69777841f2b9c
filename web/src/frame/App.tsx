// The root of the client: preferences, notices, navigation and the authentication states.
import { useEffect } from 'react';
import { AuthStatusScreen } from './AuthStatusScreen';
import { LoginScreen } from './auth/LoginScreen';
import { useAuthSession } from './auth/useAuthSession';
import { NoticeView } from './NoticeView';
import { Shell } from './shell/Shell';
import { useNavigation } from './useNavigation';
import { useNotices } from './useNotices';
import { useUiPreferences } from './useUiPreferences';

export function App() {
  const prefs = useUiPreferences();
  const { notice, notify, dismiss } = useNotices();
  const navigation = useNavigation(prefs.preferences);
  const auth = useAuthSession({ notify, navigation });
  const { state } = auth;

  useEffect(() => {
    document.title = 'Tunebarn · 琴坞';
  }, []);

  const noticeView = <NoticeView notice={notice} onClose={dismiss} />;

  if (state.kind === 'checking' || state.kind === 'error') {
    return <AuthStatusScreen error={state.kind === 'error' ? state.message : undefined} onRetry={() => void auth.restore()} />;
  }
  if (state.kind === 'register' || state.kind === 'login') {
    return (
      <>
        <LoginScreen
          key={auth.loginScreenKey}
          mode={state.kind}
          api={auth.api}
          onSession={auth.completeSignIn}
          theme={prefs.resolvedTheme}
          onToggleTheme={prefs.toggleTheme}
        />
        {noticeView}
      </>
    );
  }
  return (
    <Shell
      api={auth.api}
      user={state.user}
      setUser={auth.setUser}
      signOut={() => void auth.signOut()}
      notify={notify}
      navigation={navigation}
      preferences={prefs.preferences}
      setPreferences={prefs.setPreferences}
      resetPreferences={prefs.resetPreferences}
      resolvedTheme={prefs.resolvedTheme}
      toggleTheme={prefs.toggleTheme}
      overlays={noticeView}
    />
  );
}
