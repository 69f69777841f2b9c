import { useEffect, useState } from 'react';

/**
 * True once `flag` has stayed true for `delayMs`, false as soon as it drops. A busy indicator
 * behind it never shows for short loads, and its animation costs no frames while they run.
 */
export function useSustained(flag: boolean, delayMs = 300): boolean {
  const [sustained, setSustained] = useState(false);
  useEffect(() => {
    if (!flag) {
      setSustained(false);
      return;
    }
    const timer = setTimeout(() => setSustained(true), delayMs);
    return () => clearTimeout(timer);
  }, [flag, delayMs]);
  return flag && sustained;
}
