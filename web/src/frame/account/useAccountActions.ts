// Password change and fnOS binding for the signed-in account.
import { useCallback, useEffect, useState } from 'react';
import { describeError } from '../../api';
import { useFrame } from '../FrameContext';
import { validateNewPassword } from '../auth/validateLogin';

export function useAccountActions(reload: () => void = () => window.location.reload()) {
  const { api, user, setUser } = useFrame();
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [binding, setBinding] = useState(false);
  const [fnosAvailable, setFnosAvailable] = useState(false);

  useEffect(() => {
    let live = true;
    api.fnosConfig().then(
      (c) => live && setFnosAvailable(c.enabled && c.gateway),
      () => live && setFnosAvailable(false),
    );
    return () => {
      live = false;
    };
  }, [api]);

  /** Answers true when the new password was saved. */
  const changePassword = useCallback(
    async (password: string, confirm: string): Promise<boolean> => {
      const problem = validateNewPassword(password, confirm);
      if (problem) {
        setError(problem);
        return false;
      }
      setError(null);
      setSaving(true);
      try {
        await api.changeOwnPassword(password);
        const next = { ...user };
        delete next.must_change_password;
        setUser(next);
        return true;
      } catch (err) {
        setError(describeError(err));
        return false;
      } finally {
        setSaving(false);
      }
    },
    [api, user, setUser],
  );

  const toggleFnosBinding = useCallback(async () => {
    setError(null);
    setBinding(true);
    try {
      if (user.fnos_uid) await api.fnosUnbind();
      else await api.fnosBind();
      reload(); // the next start signs in afresh
    } catch (err) {
      setError(describeError(err));
      setBinding(false);
    }
  }, [api, user.fnos_uid, reload]);

  return { error, setError, saving, binding, fnosAvailable, changePassword, toggleFnosBinding };
}
