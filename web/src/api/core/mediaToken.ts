import { ApiError } from './errors';
import { type ApiClientOptions, DEFAULT_TIMEOUT_MS, sessionToken } from './options';
import { isRecord } from './response';
import { requestCore } from './request';
import { normalizeServerUrl } from './url';

/** Renew this long before the media token expires. */
export const MEDIA_TOKEN_RENEWAL_MARGIN_MS = 30_000;
/** Life of a media token whose expiry the server did not give. */
export const MEDIA_TOKEN_DEFAULT_LIFE_MS = 240_000;

const MEDIA_TOKEN_PATHS = ['/api/v1/auth/media-access', '/api/v1/auth/media-token'];

type TokenProvider = () => string | undefined;

// One entry per server base for the whole page; a newer client for the same base replaces it.
const providers = new Map<string, TokenProvider>();

interface BaseKey {
  key: string;
  origin: string | null;
}

// Track lists sign thousands of URLs against the same base: normalise each base once.
const baseKeys = new Map<string, BaseKey>();

function baseKey(base: string): BaseKey {
  const cached = baseKeys.get(base);
  if (cached) return cached;
  let key: string;
  try {
    key = normalizeServerUrl(base);
  } catch {
    key = String(base ?? '').trim().replace(/\/+$/, '');
  }
  let origin: string | null = null;
  try {
    origin = new URL(key).origin;
  } catch {
    origin = null;
  }
  const entry = { key, origin };
  if (baseKeys.size >= 32) baseKeys.clear();
  baseKeys.set(base, entry);
  return entry;
}

export function registerTokenProvider(base: string, provider: TokenProvider): void {
  providers.set(baseKey(base).key, provider);
}

/**
 * A signer for many URLs against one base: the token is read once. It adds `access_token` to
 * URLs of the server's own origin when a token is known for that server.
 */
export function mediaUrlSigner(base: string): (url: string) => string {
  const { key, origin } = baseKey(base);
  let token: string | undefined;
  try {
    token = providers.get(key)?.();
  } catch {
    token = undefined;
  }
  if (!token || origin === null) return (url) => url;
  const param = new URLSearchParams({ access_token: token }).toString();
  // URLs this client built itself under the base need no parsing: they are already written as
  // URL would write them, and a track list holds hundreds of them.
  const ownPrefix = `${key}/`;
  return (url) => {
    if (url.startsWith(ownPrefix) && !url.includes('#') && !url.includes('access_token') && !url.includes('%')) {
      return `${url}${url.includes('?') ? '&' : '?'}${param}`;
    }
    try {
      const target = new URL(url);
      if (target.origin !== origin) return url;
      target.searchParams.set('access_token', token);
      return target.toString();
    } catch {
      return url;
    }
  };
}

/** Adds `access_token` to a URL of the server's own origin when a token is known for that server. */
export function signMediaUrl(url: string, base: string): string {
  return mediaUrlSigner(base)(url);
}

function readExpiry(value: unknown, now: number): number {
  if (typeof value === 'string' && value.trim()) {
    const parsed = Date.parse(value);
    if (Number.isFinite(parsed)) return parsed;
  } else if (typeof value === 'number' && Number.isFinite(value) && value > 0) {
    // Epoch seconds are far below any millisecond time stamp of this century.
    return value < 1e11 ? value * 1000 : value;
  }
  return now + MEDIA_TOKEN_DEFAULT_LIFE_MS;
}

/** The media token of one API client: single-flight renewal, never failing its callers. */
export class MediaTokenKeeper {
  private token: string | null = null;
  private expiresAt = 0;
  private owner = '';
  private renewal: Promise<void> | null = null;

  constructor(
    private readonly base: string,
    private readonly options: ApiClientOptions,
  ) {}

  /** The token for media URLs: the media token while it belongs to this session, else the session token. */
  current(): string | undefined {
    const session = sessionToken(this.options);
    if (this.token && this.owner === session) return this.token;
    return session || undefined;
  }

  async ensure(): Promise<void> {
    const session = sessionToken(this.options);
    if (!session) {
      this.forget();
      return;
    }
    if (this.token && this.owner === session && this.expiresAt - Date.now() > MEDIA_TOKEN_RENEWAL_MARGIN_MS) return;
    if (!this.renewal) {
      this.renewal = this.renew(session).finally(() => {
        this.renewal = null;
      });
    }
    await this.renewal;
  }

  private forget(): void {
    this.token = null;
    this.expiresAt = 0;
    this.owner = '';
  }

  private async renew(session: string): Promise<void> {
    for (const path of MEDIA_TOKEN_PATHS) {
      let answer: unknown;
      try {
        answer = await requestCore(this.base, path, { method: 'GET' }, DEFAULT_TIMEOUT_MS, this.options);
      } catch (error) {
        if (error instanceof ApiError && error.status === 404) continue;
        break;
      }
      const fields = isRecord(answer) ? answer : {};
      const token = typeof fields.token === 'string' ? fields.token.trim() : '';
      if (!token) continue;
      this.token = token;
      this.owner = session;
      this.expiresAt = readExpiry(fields.expires_at ?? fields.expiresAt, Date.now());
      return;
    }
    this.forget();
  }
}
