import type { ApiCore } from './core/apiCore';
import { ApiError } from './core/errors';
import { obj, pick, type Raw, text } from './model/coerce';
import { normalizeUser, type User } from './model/user';

/** The answer of every sign-in operation. */
export interface AuthSession {
  token: string;
  user?: User;
}

export interface QrLoginTicket {
  qr_token: string;
  poll_token: string;
  target: { server_name: string; server_url: string };
  expires_at: string;
}

export interface QrLoginStatus {
  /** `pending`, `confirmed`, `expired`, ... */
  state: string;
  expires_at: string;
}

export interface FnosConfig {
  enabled: boolean;
  gateway: boolean;
}

export const MISSING_LOGIN_TOKEN = '服务器未返回登录令牌，请检查认证接口响应';

/** Reads a sign-in answer; an answer without a text token is a failed sign-in. */
export function readAuthSession(value: unknown): AuthSession {
  const raw = obj(value);
  const token = text(pick(raw, 'token', 'access_token', 'accessToken'));
  if (!token) throw new ApiError(MISSING_LOGIN_TOKEN, { details: value });
  const user = pick(raw, 'user', 'account', 'profile');
  return user === undefined ? { token } : { token, user: normalizeUser(user) };
}

function firstFlag(raw: Raw, ...names: string[]): boolean | undefined {
  const value = pick(raw, ...names);
  return typeof value === 'boolean' ? value : undefined;
}

/** Whether the server has its first administrator. */
export function readInitialized(value: unknown): boolean {
  const raw = obj(value);
  const initialized = firstFlag(raw, 'initialized', 'is_initialized', 'isInitialized');
  if (initialized !== undefined) return initialized;
  const required = firstFlag(raw, 'setup_required', 'setupRequired', 'needs_initialization');
  return required !== undefined ? !required : false;
}

export function readQrLoginTicket(value: unknown): QrLoginTicket {
  const raw = obj(value);
  const target = obj(raw.target);
  return {
    qr_token: text(raw.qr_token),
    poll_token: text(raw.poll_token),
    target: { server_name: text(target.server_name), server_url: text(target.server_url) },
    expires_at: text(raw.expires_at),
  };
}

/** A `me` answer: the user under `user`, else `account`, else the whole answer. */
export function readMe(value: unknown): User {
  const raw = obj(value);
  return normalizeUser(pick(raw, 'user', 'account') ?? raw);
}

export function authOps(core: ApiCore) {
  return {
    async authStatus(): Promise<{ initialized: boolean }> {
      return { initialized: readInitialized(await core.get('/api/v1/auth/setup')) };
    },
    async register(username: string, password: string): Promise<User> {
      return readMe(await core.post('/api/v1/auth/register', { username, password }));
    },
    async login(username: string, password: string): Promise<AuthSession> {
      return readAuthSession(await core.post('/api/v1/auth/login', { username, password }));
    },
    async createQRLogin(): Promise<QrLoginTicket> {
      return readQrLoginTicket(await core.post('/api/v1/auth/qr/sessions'));
    },
    async qrLoginStatus(pollToken: string): Promise<QrLoginStatus> {
      const raw = obj(await core.get('/api/v1/auth/qr/status', { query: { poll_token: pollToken } }));
      return { state: text(raw.state, 'pending'), expires_at: text(raw.expires_at) };
    },
    async exchangeQRLogin(pollToken: string): Promise<AuthSession> {
      return readAuthSession(await core.post('/api/v1/auth/qr/exchange', { poll_token: pollToken }));
    },
    async fnosConfig(): Promise<FnosConfig> {
      const raw = obj(await core.get('/api/v1/auth/fnos/config'));
      return { enabled: raw.enabled === true, gateway: raw.gateway === true };
    },
    /** Carries no credentials: the gateway adds the platform's identity headers. */
    async fnosGatewayLogin(): Promise<AuthSession> {
      return readAuthSession(await core.post('/api/v1/auth/fnos/gateway-login'));
    },
    async fnosBind(): Promise<void> {
      await core.post('/api/v1/auth/fnos/bind');
    },
    async fnosUnbind(): Promise<void> {
      await core.post('/api/v1/auth/fnos/unbind');
    },
    async me(): Promise<User> {
      return readMe(await core.get('/api/v1/auth/me'));
    },
    async logout(): Promise<void> {
      await core.post('/api/v1/auth/logout');
    },
    async changeOwnPassword(password: string): Promise<void> {
      await core.put('/api/v1/auth/password', { password });
    },
  };
}
