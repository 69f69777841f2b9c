/** What the page hands the API layer: where the session token lives and who ends the session. */
export interface ApiClientOptions {
  /** Asked before every request, so a token stored or removed elsewhere takes effect at the next call. */
  getToken?: () => string | null | undefined;
  /** Called whenever an answer has status 401, before the error is raised. */
  onUnauthorized?: () => void;
}

export const DEFAULT_TIMEOUT_MS = 15_000;
export const LONG_TIMEOUT_MS = 120_000;

export const TOKEN_HEADER = 'X-Tunebarn-Token';

export function sessionToken(options: ApiClientOptions): string {
  let token: unknown;
  try {
    token = options.getToken?.();
  } catch {
    token = undefined;
  }
  return typeof token === 'string' ? token.trim() : '';
}

export function notifyUnauthorized(options: ApiClientOptions): void {
  try {
    options.onUnauthorized?.();
  } catch (cause) {
    // The request still fails with its own error; a faulty hook must not mask it.
    console.error('onUnauthorized failed:', cause);
  }
}
