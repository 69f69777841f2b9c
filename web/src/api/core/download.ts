import { callDeadline, toApiError } from './abort';
import { ApiError } from './errors';
import {
  type ApiClientOptions,
  DEFAULT_TIMEOUT_MS,
  LONG_TIMEOUT_MS,
  notifyUnauthorized,
  sessionToken,
  TOKEN_HEADER,
} from './options';
import { discardBody, failureError, readBody } from './response';
import { joinUrl } from './url';

function tokenHeaders(options: ApiClientOptions, extra?: Record<string, string>): Headers {
  const headers = new Headers(extra);
  const token = sessionToken(options);
  if (token) headers.set(TOKEN_HEADER, `Bearer ${token}`);
  return headers;
}

/** Binary download (playlist export and the like): long time-out, no re-sends. */
export async function fetchBlob(
  base: string,
  path: string,
  options: ApiClientOptions = {},
  signal?: AbortSignal,
): Promise<Blob> {
  const deadline = callDeadline(LONG_TIMEOUT_MS, signal);
  const sentToken = sessionToken(options);
  try {
    const response = await fetch(joinUrl(base, path), { headers: tokenHeaders(options), signal: deadline.signal });
    if (!response.ok) {
      if (response.status === 401) notifyUnauthorized(options, sentToken);
      let body: unknown;
      try {
        body = await readBody(response);
      } catch {
        body = undefined;
      }
      throw failureError(response, body, false);
    }
    return await response.blob();
  } catch (error) {
    throw toApiError(error, deadline.outcome(), {
      timeout: '音频加载超时，请稍后重试',
      failure: '无法加载音频，请检查服务是否正在运行',
    });
  } finally {
    deadline.dispose();
  }
}

/** Plain-text download (the server's log export). */
export async function fetchLogText(
  base: string,
  path: string,
  options: ApiClientOptions = {},
  signal?: AbortSignal,
): Promise<string> {
  const deadline = callDeadline(DEFAULT_TIMEOUT_MS, signal);
  const sentToken = sessionToken(options);
  try {
    const response = await fetch(joinUrl(base, path), {
      headers: tokenHeaders(options, { Accept: 'text/plain, */*' }),
      signal: deadline.signal,
    });
    if (!response.ok) {
      if (response.status === 401) notifyUnauthorized(options, sentToken);
      discardBody(response);
      throw new ApiError(`请求失败（HTTP ${response.status}）`, { status: response.status });
    }
    return await response.text();
  } catch (error) {
    throw toApiError(error, deadline.outcome(), {
      timeout: '导出日志请求超时，请稍后重试',
      failure: '无法连接到服务端导出日志，请检查网络',
    });
  } finally {
    deadline.dispose();
  }
}

