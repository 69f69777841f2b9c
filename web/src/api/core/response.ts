import { ApiError } from './errors';

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** 204 → nothing; JSON types → parsed (a body that does not parse throws); other text → { error: text }. */
export async function readBody(response: Response): Promise<unknown> {
  if (response.status === 204) return undefined;
  const type = (response.headers.get('content-type') ?? '').toLowerCase();
  const text = await response.text();
  if (type.includes('application/json')) return JSON.parse(text);
  return text ? { error: text } : undefined;
}

/** A 2xx typed text/plain comes from a front gateway that could not reach the server. */
export function isPlaceholder(response: Response): boolean {
  if (!response.ok) return false;
  return (response.headers.get('content-type') ?? '').toLowerCase().startsWith('text/plain');
}

export function failureMessage(response: Response, body: unknown): string {
  let message = '';
  let taken: unknown;
  if (isRecord(body)) taken = body.error ?? body.message;
  if (typeof taken === 'string') message = taken;
  else message = response.statusText ?? '';
  return message || `请求失败（HTTP ${response.status}）`;
}

export function failureError(response: Response, body: unknown, withCode: boolean): ApiError {
  const code = withCode && isRecord(body) && typeof body.code === 'string' && body.code.trim() ? body.code : undefined;
  return new ApiError(failureMessage(response, body), { status: response.status, code, details: body });
}

/** Drops a body we will not read so the connection can be reused. */
export function discardBody(response: Response): void {
  response.body?.cancel().catch(() => undefined);
}
