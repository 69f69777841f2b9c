import { ApiError } from './errors';

/**
 * One time-out for a whole call (every attempt and pause), joined with an optional caller signal.
 * `outcome()` tells why the call was aborted, if it was.
 */
export function callDeadline(timeoutMs: number, callerSignal?: AbortSignal | null) {
  const controller = new AbortController();
  let reason: 'timeout' | 'caller' | null = null;
  const timer = setTimeout(() => {
    reason ??= 'timeout';
    controller.abort();
  }, timeoutMs);
  const onCallerAbort = () => {
    reason ??= 'caller';
    controller.abort();
  };
  if (callerSignal?.aborted) onCallerAbort();
  else callerSignal?.addEventListener('abort', onCallerAbort, { once: true });
  return {
    signal: controller.signal,
    outcome: () => reason,
    dispose() {
      clearTimeout(timer);
      callerSignal?.removeEventListener('abort', onCallerAbort);
    },
  };
}

/** Pause that ends early (rejecting) when the signal aborts. */
export function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal.aborted) {
      reject(signal.reason);
      return;
    }
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    const onAbort = () => {
      clearTimeout(timer);
      reject(signal.reason);
    };
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

export const CANCELLED_CODE = 'aborted';

/** True for a call the caller cancelled through its own signal (screens usually ignore these). */
export function isCancelled(error: unknown): boolean {
  return error instanceof ApiError && error.code === CANCELLED_CODE;
}

/** Maps any failure of a call to an ApiError with the given texts. */
export function toApiError(
  error: unknown,
  reason: 'timeout' | 'caller' | null,
  texts: { timeout: string; failure: string },
): ApiError {
  if (error instanceof ApiError) return error;
  if (reason === 'timeout') return new ApiError(texts.timeout);
  if (reason === 'caller') return new ApiError('请求已取消', { code: CANCELLED_CODE, details: error });
  return new ApiError(texts.failure, { details: error });
}
