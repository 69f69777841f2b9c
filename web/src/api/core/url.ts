import { ApiError } from './errors';

const SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i;

/** Validates a server address and writes it without query, fragment or trailing "/". */
export function normalizeServerUrl(input: string): string {
  const trimmed = String(input ?? '').trim();
  if (!trimmed) throw new ApiError('请输入服务器 URL');
  const withScheme = SCHEME.test(trimmed) ? trimmed : `http://${trimmed}`;
  let url: URL;
  try {
    url = new URL(withScheme);
  } catch (cause) {
    throw new ApiError('服务器 URL 格式不正确', { details: cause });
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    throw new ApiError('服务器 URL 仅支持 HTTP 或 HTTPS');
  }
  url.hash = '';
  url.search = '';
  return url.toString().replace(/\/+$/, '');
}

/** Base followed by the path; a path without a leading "/" gets one. */
export function joinUrl(base: string, path: string): string {
  return base + (path.startsWith('/') ? path : `/${path}`);
}

export type QueryValue = string | number | boolean | null | undefined;
export type Query = Record<string, QueryValue>;

/** Form-encoded query text ("" when nothing is left); empty values are left out. */
export function buildQuery(query?: Query): string {
  if (!query) return '';
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (value === undefined || value === null || value === '') continue;
    if (typeof value === 'number' && !Number.isFinite(value)) continue;
    params.append(key, String(value));
  }
  const text = params.toString();
  return text ? `?${text}` : '';
}

/** Path plus query, e.g. withQuery('/api/v1/tracks', { limit: 50 }). */
export function withQuery(path: string, query?: Query): string {
  const text = buildQuery(query);
  if (!text) return path;
  return path.includes('?') ? `${path}&${text.slice(1)}` : path + text;
}

/** Percent-encodes one path identifier. */
export function encodePathSegment(id: string | number): string {
  return encodeURIComponent(String(id));
}

/** Tagged template that percent-encodes every interpolated identifier: apiPath`/api/v1/tracks/${id}`. */
export function apiPath(strings: TemplateStringsArray, ...ids: Array<string | number>): string {
  let out = strings[0];
  ids.forEach((id, i) => {
    out += encodePathSegment(id) + strings[i + 1];
  });
  return out;
}
