/** The only error type the API layer raises. */
export class ApiError extends Error {
  declare readonly status?: number;
  declare readonly code?: string;
  declare readonly details?: unknown;

  constructor(message: string, init: { status?: number; code?: string; details?: unknown } = {}) {
    super(message);
    this.name = 'ApiError';
    // Fields stay absent unless given, so `'status' in error` tells a server answer from a local failure.
    const self = this as { status?: number; code?: string; details?: unknown };
    if (init.status !== undefined) self.status = init.status;
    if (init.code !== undefined) self.code = init.code;
    if (init.details !== undefined) self.details = init.details;
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}

/** Codes set by the client itself (the server sends its own in the error body). */
export const GATEWAY_UNAVAILABLE = 'gateway_unavailable';
export const FNOS_NOT_BOUND = 'fnos_not_bound';
export const FNOS_FIRST_ADMIN_REQUIRED = 'fnos_first_admin_required';

// Exact English texts the server answers with, mapped to what users read.
const MESSAGE_TEXTS: Record<string, string> = {
  'invalid username': '管理员账号格式不正确',
  'invalid password': '密码至少需要 12 个字符',
  'invalid request body': '提交内容格式不正确',
  'failed to create administrator': '创建管理员账号失败',
  'failed to create session': '登录会话创建失败',
  'user limit exceeded': '最多只能创建 5 个用户，请先删除不再使用的账户',
  'maximum user count reached': '最多只能创建 5 个用户，请先删除不再使用的账户',
  'too many users': '最多只能创建 5 个用户，请先删除不再使用的账户',
};

/** One short Chinese message for any failure; the first matching rule wins. */
export function describeError(error: unknown): string {
  if (!(error instanceof ApiError)) return '发生未知错误，请稍后重试';
  const { status, code, message } = error;
  if (status === 404) return '接口或资源不存在，请确认后端版本是否支持此功能';
  if (code === FNOS_NOT_BOUND) {
    return '该飞牛账号尚未绑定 Tunebarn 账户，请先使用已有账户登录，并在设置-账户中绑定飞牛账号。';
  }
  if (code === FNOS_FIRST_ADMIN_REQUIRED) return '首次注册需要使用飞牛管理员账号，请使用飞牛管理员登录后再试。';
  if (status === 401 || status === 403) {
    if (message === 'invalid username or password') return '账号或密码错误';
    if (message === 'registration is closed') return '管理员账号已创建，请直接登录';
    return '服务器拒绝了请求，请重新登录';
  }
  if (Object.prototype.hasOwnProperty.call(MESSAGE_TEXTS, message)) return MESSAGE_TEXTS[message];
  if (status !== undefined && status >= 500) return `服务器处理失败：${message}`;
  return message;
}
