import { fetchBlob, fetchLogText } from './download';
import { shareStream, subscribeLibraryEvents } from './events';
import { MediaTokenKeeper, registerTokenProvider, signMediaUrl } from './mediaToken';
import { type ApiClientOptions, DEFAULT_TIMEOUT_MS } from './options';
import { requestCore } from './request';
import { joinUrl, normalizeServerUrl, type Query, withQuery } from './url';

export interface CallOptions {
  /** Time-out of the whole call; DEFAULT_TIMEOUT_MS unless the operation is a slow one. */
  timeoutMs?: number;
  query?: Query;
  headers?: HeadersInit;
  signal?: AbortSignal;
  keepalive?: boolean;
}

/** Body of a write: FormData goes as is (uploads), anything else as JSON. */
export type RequestBody = FormData | Blob | URLSearchParams | object | string | number | boolean | null | undefined;

/** What a feature module receives: the client's base, its call step and the media helpers. */
export interface ApiCore {
  /** Normalised server base, e.g. "https://nas.local/app/tunebarn". */
  readonly base: string;
  readonly options: ApiClientOptions;
  /** The call step: renews the media token unless the path is under /api/v1/auth/, then the request core. */
  request<T = unknown>(path: string, init?: RequestInit, timeoutMs?: number): Promise<T>;
  get<T = unknown>(path: string, call?: CallOptions): Promise<T>;
  post<T = unknown>(path: string, body?: RequestBody, call?: CallOptions): Promise<T>;
  put<T = unknown>(path: string, body?: RequestBody, call?: CallOptions): Promise<T>;
  patch<T = unknown>(path: string, body?: RequestBody, call?: CallOptions): Promise<T>;
  delete<T = unknown>(path: string, body?: RequestBody, call?: CallOptions): Promise<T>;
  /** Binary download through the call step (long time-out). */
  blob(path: string, call?: Pick<CallOptions, 'query' | 'signal'>): Promise<Blob>;
  /** Plain-text download through the call step. */
  text(path: string, call?: Pick<CallOptions, 'query' | 'signal'>): Promise<string>;
  ensureMediaToken(): Promise<void>;
  /** Absolute URL of a server path (query values left out when empty). */
  url(path: string, query?: Query): string;
  /** Signs a URL of this server with the current media token (no renewal). */
  sign(url: string): string;
  /** Renews the media token when due, then answers the signed absolute URL of a server path. */
  mediaUrl(path: string, query?: Query): Promise<string>;
  subscribeLibraryEvents(callback: () => void): () => void;
}

const AUTH_PREFIX = '/api/v1/auth/';

function encodeBody(body: RequestBody): BodyInit | undefined {
  if (body === undefined) return undefined;
  if (body instanceof FormData || body instanceof Blob || body instanceof URLSearchParams) return body;
  return JSON.stringify(body);
}

/** Raises ApiError at once when the base is not a usable server address. */
export function createApiCore(base: string, options: ApiClientOptions = {}): ApiCore {
  const root = normalizeServerUrl(base);
  const media = new MediaTokenKeeper(root, options);
  registerTokenProvider(root, () => media.current());

  const request = async <T>(path: string, init: RequestInit = {}, timeoutMs = DEFAULT_TIMEOUT_MS): Promise<T> => {
    const normalised = path.startsWith('/') ? path : `/${path}`;
    // A keepalive request outlives an unloading page only if it leaves at once: no renewal first.
    if (!normalised.startsWith(AUTH_PREFIX) && !init.keepalive) await media.ensure();
    return requestCore<T>(root, normalised, init, timeoutMs, options);
  };

  const send =
    (method: string) =>
    <T>(path: string, body?: RequestBody, call: CallOptions = {}): Promise<T> =>
      request<T>(
        withQuery(path, call.query),
        { method, body: encodeBody(body), headers: call.headers, signal: call.signal, keepalive: call.keepalive },
        call.timeoutMs,
      );

  return {
    base: root,
    options,
    request,
    get: <T>(path: string, call: CallOptions = {}) => send('GET')<T>(path, undefined, call),
    post: send('POST'),
    put: send('PUT'),
    patch: send('PATCH'),
    delete: send('DELETE'),
    async blob(path, call = {}) {
      await media.ensure();
      return fetchBlob(root, withQuery(path, call.query), options, call.signal);
    },
    async text(path, call = {}) {
      await media.ensure();
      return fetchLogText(root, withQuery(path, call.query), options, call.signal);
    },
    ensureMediaToken: () => media.ensure(),
    url: (path, query) => joinUrl(root, withQuery(path, query)),
    sign: (url) => signMediaUrl(url, root),
    async mediaUrl(path, query) {
      await media.ensure();
      return signMediaUrl(joinUrl(root, withQuery(path, query)), root);
    },
    // Every screen that listens shares one stream: a page holds one connection.
    subscribeLibraryEvents: shareStream((emit) => {
      // Open once the media token is settled, so the stream URL does not carry the session token
      // when a media token can be had. The renewal never fails, it only may leave no token.
      let stop: (() => void) | null = null;
      let ended = false;
      void media.ensure().then(() => {
        if (!ended) stop = subscribeLibraryEvents(root, emit);
      });
      return () => {
        ended = true;
        stop?.();
      };
    }),
  };
}
