// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError, describeError } from './errors';

const err = (message: string, status?: number, code?: string) => new ApiError(message, { status, code });

describe('describeError', () => {
  it.each([
    ['a plain Error', new Error('boom'), '发生未知错误，请稍后重试'],
    ['a text', 'boom', '发生未知错误，请稍后重试'],
    ['nothing', undefined, '发生未知错误，请稍后重试'],
    ['404 before everything', err('invalid password', 404, 'fnos_not_bound'), '接口或资源不存在，请确认后端版本是否支持此功能'],
    [
      'fnOS not bound',
      err('forbidden', 403, 'fnos_not_bound'),
      '该飞牛账号尚未绑定 Tunebarn 账户，请先使用已有账户登录，并在设置-账户中绑定飞牛账号。',
    ],
    [
      'fnOS first admin',
      err('forbidden', 403, 'fnos_first_admin_required'),
      '首次注册需要使用飞牛管理员账号，请使用飞牛管理员登录后再试。',
    ],
    ['401 wrong credentials', err('invalid username or password', 401), '账号或密码错误'],
    ['403 wrong credentials', err('invalid username or password', 403), '账号或密码错误'],
    ['registration closed', err('registration is closed', 403), '管理员账号已创建，请直接登录'],
    ['other refusal', err('unauthorized', 401), '服务器拒绝了请求，请重新登录'],
    ['refusal with a known text', err('invalid password', 403), '服务器拒绝了请求，请重新登录'],
    ['case matters', err('Invalid Username or Password', 401), '服务器拒绝了请求，请重新登录'],
    ['invalid username', err('invalid username', 400), '管理员账号格式不正确'],
    ['invalid password', err('invalid password', 400), '密码至少需要 12 个字符'],
    ['invalid body', err('invalid request body', 400), '提交内容格式不正确'],
    ['create admin', err('failed to create administrator', 500), '创建管理员账号失败'],
    ['create session', err('failed to create session', 500), '登录会话创建失败'],
    ['user limit', err('user limit exceeded', 400), '最多只能创建 5 个用户，请先删除不再使用的账户'],
    ['max users', err('maximum user count reached', 409), '最多只能创建 5 个用户，请先删除不再使用的账户'],
    ['too many users', err('too many users'), '最多只能创建 5 个用户，请先删除不再使用的账户'],
    ['server failure', err('Bad Gateway', 502), '服务器处理失败：Bad Gateway'],
    ['server failure, numbered', err('请求失败（HTTP 502）', 502), '服务器处理失败：请求失败（HTTP 502）'],
    ['client-side error keeps its text', err('请求超时，请检查服务器状态'), '请求超时，请检查服务器状态'],
    ['other status keeps its text', err('directory already exists', 409), 'directory already exists'],
    ['a property named like an object key', err('constructor', 400), 'constructor'],
  ])('%s', (_name, error, message) => {
    expect(describeError(error)).toBe(message);
  });
});

describe('ApiError', () => {
  it('is an Error named ApiError without the fields it was not given', () => {
    const error = new ApiError('x');
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe('ApiError');
    expect('status' in error).toBe(false);
    expect('code' in error).toBe(false);
  });
});
