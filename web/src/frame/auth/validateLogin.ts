// Client-side checks of the password form, in the order they are shown.
export type LoginMode = 'register' | 'login';

export function validateLogin(mode: LoginMode, username: string, password: string, confirm: string): string | null {
  if (!username.trim()) return '请输入用户名';
  if (!password) return '请输入密码';
  if (mode === 'register' && password.length < 6) return '密码至少需要 6 个字符';
  if (mode === 'register' && confirm !== password) return '两次输入的密码不一致';
  return null;
}

export function validateNewPassword(password: string, confirm: string): string | null {
  if (password.length < 6) return '密码至少需要 6 个字符';
  if (confirm !== password) return '两次输入的密码不一致';
  return null;
}
