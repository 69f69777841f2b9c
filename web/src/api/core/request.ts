import { callDeadline, pause, toApiError } from './abort';
import { ApiError, GATEWAY_UNAVAILABLE } from './errors';
import { type ApiClientOptions, DEFAULT_TIMEOUT_MS, notifyUnauthorized, sessionToken, TOKEN_HEADER } from './options';
import { discardBody, failureError, isPlaceholder, readBody } from './response';
import { joinUrl } from './url';

/** Re-sends of a front-gateway placeholder answer (so at most 3 attempts). */
export const PLACEHOLDER_RESENDS = 2;
/** Pause before the last re-send. */
export const PLACEHOLDER_PAUSE_MS = 250;

const TEXTS = {
  timeout: '请求超时，请检查服务器状态',
  failure: '无法连接服务器，请检查服务是否正在运行',
};

function requestHeaders(init: RequestInit, options: ApiClientOptions): Headers {
  const headers = new Headers({ Accept: 'application/json' });
  // FormData gets no type here: the browser adds multipart with its boundary.
  if (typeof init.body === 'string') headers.set('Content-Type', 'application/json');
  const token = sessionToken(options);
  if (token) headers.set(TOKEN_HEADER, `Bearer ${token}`);
  new Headers(init.headers).forEach((value, key) => headers.set(key, value));
  return headers;
}

/**
 * The one road to the server: headers, one time-out over every attempt, placeholder re-sends,
 * body reading and error mapping. Answers the parsed body, or undefined for an empty answer.
 */
export async function requestCore<T = unknown>(
  base: string,
  path: string,
  init: RequestInit = {},
  timeoutMs: number = DEFAULT_TIMEOUT_MS,
  options: ApiClientOptions = {},
): Promise<T> {
  const deadline = callDeadline(timeoutMs, init.signal);
  try {
    const url = joinUrl(base, path);
    const sentToken = sessionToken(options);
    const request: RequestInit = { ...init, headers: requestHeaders(init, options), signal: deadline.signal };
    let response = await fetch(url, request);
    for (let resend = 1; resend <= PLACEHOLDER_RESENDS && isPlaceholder(response); resend++) {
      discardBody(response);
      if (resend === PLACEHOLDER_RESENDS) await pause(PLACEHOLDER_PAUSE_MS, deadline.signal);
      response = await fetch(url, request);
    }
    const body = await readBody(response);
    if (isPlaceholder(response)) {
      throw new ApiError('服务器网关暂时无法转发请求，请稍后重试', {
        status: response.status,
        code: GATEWAY_UNAVAILABLE,
        details: body,
      });
    }
    if (!response.ok) {
      if (response.status === 401) notifyUnauthorized(options, sentToken);
      throw failureError(response, body, true);
    }
    return body as T;
  } catch (error) {
    throw toApiError(error, deadline.outcome(), TEXTS);
  } finally {
    deadline.dispose();
  }
}
