import { type FormEvent, useId, useRef, useState } from 'react';

// A name of blanks passes `required` and `minLength`; the trimmed name is what the server gets.
export const SHORT_NAME = '用户名至少需要 3 个字符（首尾空格不计）';
import type { NewUser } from '../../api';

export function CreateUserForm({ full, busy, onCreate }: {
  full: boolean;
  busy: boolean;
  /** Answers whether the user was created. */
  onCreate(user: NewUser): Promise<boolean>;
}) {
  const id = useId();
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [role, setRole] = useState<NewUser['role']>('member');
  const nameField = useRef<HTMLInputElement>(null);

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busy || full) return;
    const name = username.trim();
    nameField.current?.setCustomValidity(username !== '' && name.length < 3 ? SHORT_NAME : '');
    if (!event.currentTarget.reportValidity()) return;
    if (await onCreate({ username: name, password, role })) {
      setUsername('');
      setPassword('');
      setRole('member');
    }
  };

  return (
    <form className="card user-create" aria-labelledby={`${id}-title`} onSubmit={(e) => void submit(e)}>
      <h3 className="section-title" id={`${id}-title`}>创建用户</h3>
      <div className="user-create__fields">
        <label className="field">
          <span className="field__label">用户名</span>
          <input
            className="input"
            name="username"
            autoComplete="off"
            required
            minLength={3}
            ref={nameField}
            value={username}
            disabled={full}
            onChange={(e) => {
              e.target.setCustomValidity('');
              setUsername(e.target.value);
            }}
          />
        </label>
        <label className="field">
          <span className="field__label">初始密码</span>
          <input
            className="input"
            type="password"
            name="new-user-password"
            autoComplete="new-password"
            required
            minLength={6}
            value={password}
            disabled={full}
            onChange={(e) => setPassword(e.target.value)}
          />
        </label>
        <label className="field">
          <span className="field__label">角色</span>
          <select className="select" value={role} disabled={full} onChange={(e) => setRole(e.target.value === 'admin' ? 'admin' : 'member')}>
            <option value="member">普通用户</option>
            <option value="admin">管理员</option>
          </select>
        </label>
      </div>
      <div className="btn-row">
        <button type="submit" className="btn btn--primary" disabled={busy || full}>{full ? '已达上限' : '创建用户'}</button>
      </div>
    </form>
  );
}
