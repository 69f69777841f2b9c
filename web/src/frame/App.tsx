// The root of the client: preferences, notices, navigation, the answer cache and the
// authentication states.
import { QueryClientProvider } from '@tanstack/react-query';
import { useCallback, useEffect } from 'react';
import { useStore } from 'zustand';
import { AuthStatusScreen } from './AuthStatusScreen';
import { LoginScreen } from './auth/LoginScreen';
import { useAuthSession } from './auth/useAuthSession';
import { NoticeView } from './NoticeView';
import { useSessionQueryClient } from './queryClient';
import { Shell } from './shell/Shell';
import { useNavigation } from './useNavigation';
import { type NoticeStore, useNoticeStore } from './useNotices';
import { useUiPreferences } from './useUiPreferences';

/** The notice area: the only part of the page a notice re-renders. */
function NoticeArea({ store }: { store: NoticeStore }) {
  const notice = useStore(store, (s) => s.notice);
  return <NoticeView notice={notice} onClose={store.getState().dismiss} />;
}

export function App() {
  const prefs = useUiPreferences();
  const notices = useNoticeStore();
  const { notify } = notices.getState();
  const navigation = useNavigation(prefs.preferences);
  const auth = useAuthSession({ notify, navigation });
  const { state } = auth;
  const queryClient = useSessionQueryClient(state.kind === 'authenticated' ? state.user.id || state.user.username : null);
  const { signOut: endSession } = auth;
  const signOut = useCallback(() => void endSession(), [endSession]);

  useEffect(() => {
    document.title = 'Tunebarn · 琴坞';
  }, []);

  const noticeView = <NoticeArea store={notices} />;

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
    <QueryClientProvider client={queryClient}>
      <Shell
        api={auth.api}
        user={state.user}
        setUser={auth.setUser}
        signOut={signOut}
        notify={notify}
        navigation={navigation}
        preferences={prefs.preferences}
        setPreferences={prefs.setPreferences}
        resetPreferences={prefs.resetPreferences}
        resolvedTheme={prefs.resolvedTheme}
        toggleTheme={prefs.toggleTheme}
        overlays={noticeView}
      />
    </QueryClientProvider>
  );
}
