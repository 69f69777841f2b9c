import type { User } from '../../api';

export type AuthState =
  | { kind: 'checking' }
  | { kind: 'error'; message: string }
  | { kind: 'register' }
  | { kind: 'login' }
  | { kind: 'authenticated'; user: User };

export const SESSION_ENDED_MESSAGE = '登录状态已失效，请重新登录。';
