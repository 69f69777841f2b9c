// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { validateLogin, validateNewPassword } from './validateLogin';

describe('password form checks, in order', () => {
  it.each([
    { mode: 'login', user: '  ', pw: '', confirm: '', want: '请输入用户名' },
    { mode: 'login', user: 'admin', pw: '', confirm: '', want: '请输入密码' },
    { mode: 'login', user: 'admin', pw: 'x', confirm: '', want: null },
    { mode: 'register', user: '', pw: '1', confirm: '2', want: '请输入用户名' },
    { mode: 'register', user: 'admin', pw: '', confirm: '', want: '请输入密码' },
    { mode: 'register', user: 'admin', pw: '12345', confirm: '99999', want: '密码至少需要 6 个字符' },
    { mode: 'register', user: 'admin', pw: '123456', confirm: '123457', want: '两次输入的密码不一致' },
    { mode: 'register', user: 'admin', pw: '123456', confirm: '123456', want: null },
  ] as const)('$mode "$user"/"$pw"/"$confirm" → $want', ({ mode, user, pw, confirm, want }) => {
    expect(validateLogin(mode, user, pw, confirm)).toBe(want);
  });

  it.each([
    { pw: '12345', confirm: '12345', want: '密码至少需要 6 个字符' },
    { pw: '123456', confirm: '', want: '两次输入的密码不一致' },
    { pw: '123456', confirm: '123456', want: null },
  ])('new password "$pw"/"$confirm" → $want', ({ pw, confirm, want }) => {
    expect(validateNewPassword(pw, confirm)).toBe(want);
  });
});
