import { useId, useState } from 'react';
import type { Library, User, UserUpdate } from '../../api';
import { hasCapability, libraryGroups, type PermissionChoice, permissionChoices, permissionKey } from './userAdminModel';
import { SwitchRow } from '../../frame/settings/SwitchRow';

export interface UserCardActions {
  update(user: User, update: UserUpdate): void;
  setPermission(libraryId: string, user: User, level: PermissionChoice): void;
  /** Answers whether the password was set. */
  resetPassword(user: User, password: string): Promise<boolean>;
  revokeSessions(user: User): void;
  askDeletion(user: User): void;
}

function PermissionRows({ user, libraries, permissions, busy, onChange }: {
  user: User;
  libraries: Library[];
  permissions: Map<string, string>;
  busy: boolean;
  onChange(libraryId: string, level: PermissionChoice): void;
}) {
  const format = new Intl.NumberFormat();
  return (
    <>
      {libraryGroups(libraries).map((group) => (
        <section key={group.kind} className="user-permissions" aria-label={group.title}>
          <h4 className="user-permissions__title">{group.title}</h4>
          <p className="muted user-permissions__hint">{group.hint}</p>
          {group.libraries.map((library) => (
            <div key={library.id} className="user-permissions__row">
              <div className="user-permissions__library">
                <strong>{library.name}</strong>
                <span className="muted tabular">{format.format(library.track_count)} {group.unit}</span>
              </div>
              <select
                className="select select--compact"
                aria-label={`${user.username} 在 ${library.name} 的权限`}
                value={permissions.get(permissionKey(library.id, user.id ?? '')) ?? 'none'}
                disabled={busy}
                onChange={(e) => onChange(library.id, e.target.value as PermissionChoice)}
              >
                {permissionChoices(group.kind).map((c) => (
                  <option key={c.value} value={c.value}>{c.label}</option>
                ))}
              </select>
            </div>
          ))}
        </section>
      ))}
    </>
  );
}

export function UserCard({ user, self, busy, libraries, permissions, actions }: {
  user: User;
  /** The signed-in user's own card. */
  self: boolean;
  busy: boolean;
  libraries: Library[];
  permissions: Map<string, string>;
  actions: UserCardActions;
}) {
  const titleId = useId();
  const [password, setPassword] = useState('');
  const role = user.role === 'admin' ? 'admin' : 'member';
  const status = user.status === 'disabled' ? 'disabled' : 'active';
  const member = role === 'member';

  const resetPassword = async () => {
    if (await actions.resetPassword(user, password)) setPassword('');
  };

  return (
    <article className="card user-card" aria-labelledby={titleId} data-user={user.username}>
      <header className="user-card__identity">
        <h3 className="user-card__name" id={titleId}>{user.username}</h3>
        <span className="muted">{self ? '当前账户' : role === 'admin' ? '管理员' : '普通用户'}</span>
      </header>

      <div className="user-card__selects">
        <label className="field">
          <span className="field__label">角色</span>
          <select className="select" value={role} disabled={busy || self} onChange={(e) => actions.update(user, { role: e.target.value, status })}>
            <option value="member">普通用户</option>
            <option value="admin">管理员</option>
          </select>
        </label>
        <label className="field">
          <span className="field__label">状态</span>
          <select className="select" value={status} disabled={busy || self} onChange={(e) => actions.update(user, { role, status: e.target.value })}>
            <option value="active">启用</option>
            <option value="disabled">停用</option>
          </select>
        </label>
      </div>

      <SwitchRow
        className="user-card__switch"
        title="音乐功能"
        description="关闭后隐藏音乐入口并拒绝音乐 API，已有库权限保留。"
        checked={!hasCapability(user, 'music_disabled')}
        disabled={busy}
        onChange={(on) => actions.update(user, { role, status, music_enabled: on })}
      />
      <SwitchRow
        className="user-card__switch"
        title="有声书功能"
        description="关闭后隐藏听书入口并拒绝听书 API，已有库权限保留。"
        checked={!hasCapability(user, 'audiobook_disabled')}
        disabled={busy}
        onChange={(on) => actions.update(user, { role, status, audiobook_enabled: on })}
      />
      {member ? (
        <>
          <SwitchRow
            className="user-card__switch"
            title="允许音乐下载"
            description="开启后，该用户可以使用管理员已配置的音乐来源搜索与下载。"
            checked={hasCapability(user, 'music_download')}
            disabled={busy}
            onChange={(on) => actions.update(user, { role, status, music_download: on })}
          />
          <PermissionRows
            user={user}
            libraries={libraries}
            permissions={permissions}
            busy={busy}
            onChange={(libraryId, level) => actions.setPermission(libraryId, user, level)}
          />
        </>
      ) : null}

      <div className="user-card__actions">
        <input
          className="input"
          type="password"
          autoComplete="new-password"
          aria-label={`重置 ${user.username} 的密码`}
          placeholder="输入新密码"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
        <button type="button" className="btn" disabled={busy || password.length < 6} onClick={() => void resetPassword()}>重置密码</button>
        <button type="button" className="btn" disabled={busy} onClick={() => actions.revokeSessions(user)}>退出全部设备</button>
        <button type="button" className="btn btn--danger" disabled={busy || self} onClick={() => actions.askDeletion(user)}>删除用户</button>
      </div>
    </article>
  );
}

