// The QR sign-in: ticket, drawing, status polling and exchange.
import { useCallback, useEffect, useRef, useState } from 'react';
import { describeError } from '../../api';
import type { ApiClient, AuthSession, QrLoginTicket } from '../../api';
import { drawQr, webLoginPayload, WEB_LOGIN_QR_WIDTH } from './qrImage';

export const QR_FIRST_POLL_MS = 800;
export const QR_POLL_MS = 1500;

export function useQrLogin(api: ApiClient, active: boolean, onSession: (s: AuthSession) => void) {
  const [ticket, setTicket] = useState<QrLoginTicket | null>(null);
  const [image, setImage] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const run = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const onSessionRef = useRef(onSession);
  onSessionRef.current = onSession;

  const stop = useCallback(() => {
    run.current += 1;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const start = useCallback(async () => {
    stop();
    const mine = run.current;
    const live = () => run.current === mine;
    setError(null);
    setTicket(null);
    setImage(null);
    try {
      const t = await api.createQRLogin();
      if (!live()) return;
      const png = await drawQr(webLoginPayload(t), WEB_LOGIN_QR_WIDTH);
      if (!live()) return;
      setTicket(t);
      setImage(png);
      const poll = async () => {
        timer.current = null;
        try {
          const status = await api.qrLoginStatus(t.poll_token);
          if (!live()) return;
          if (status.state === 'confirmed') {
            const session = await api.exchangeQRLogin(t.poll_token);
            if (live()) onSessionRef.current(session);
            return;
          }
          timer.current = setTimeout(poll, QR_POLL_MS);
        } catch (err) {
          if (live()) setError(describeError(err));
        }
      };
      timer.current = setTimeout(poll, QR_FIRST_POLL_MS);
    } catch (err) {
      if (live()) setError(describeError(err));
    }
  }, [api, stop]);

  useEffect(() => {
    if (active) void start();
    return stop;
  }, [active, start, stop]);

  return { ticket, image, error, refresh: start };
}
