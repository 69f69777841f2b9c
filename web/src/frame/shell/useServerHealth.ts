import { useCallback, useEffect, useRef, useState } from 'react';
import type { ApiClient } from '../../api';
import type { ServerStatus } from '../types';

export function useServerHealth(api: ApiClient) {
  const [status, setStatus] = useState<ServerStatus>('checking');
  const [version, setVersion] = useState<string | null>(null);
  const seq = useRef(0);

  const check = useCallback(async () => {
    const mine = ++seq.current;
    setStatus('checking');
    try {
      const h = await api.health();
      if (mine !== seq.current) return;
      const ok = h.status === 'ok';
      setStatus(ok ? 'online' : 'offline');
      setVersion(ok ? (h.version ?? null) : null);
    } catch {
      if (mine !== seq.current) return;
      setStatus('offline');
      setVersion(null);
    }
  }, [api]);

  useEffect(() => {
    void check();
    return () => {
      seq.current += 1;
    };
  }, [check]);

  return { status, version, check };
}
