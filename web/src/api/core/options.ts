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

/**
 * Reports a 401. With `sentToken`, only while that token is still the session's: a refusal of a
 * request sent before a sign-out belongs to the session that ended, not to the one after it.
 */
export function notifyUnauthorized(options: ApiClientOptions, sentToken?: string): void {
  if (sentToken !== undefined && sessionToken(options) !== sentToken) return;
  try {
    options.onUnauthorized?.();
  } catch (cause) {
    // The request still fails with its own error; a faulty hook must not mask it.
    console.error('onUnauthorized failed:', cause);
  }
}
