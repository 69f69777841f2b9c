// Users and permissions: accounts, their roles, modules and per-library rights.
import { useMemo, useRef } from 'react';
import type { User } from '../../api';
import { useFrameServices, useFrameState } from '../../frame/FrameContext';
import { Icon } from '../../frame/Icon';
import { CreateUserForm } from './CreateUserForm';
import { DeleteUserDialog } from './DeleteUserDialog';
import { UserCard, type UserCardActions } from './UserCard';
import { limitTexts } from './userAdminModel';
import { useUserAdmin } from './useUserAdmin';
import './UsersSettings.css';

export function UsersSettings() {
  const { api, notify, refreshFeatures } = useFrameServices();
  const { user: me } = useFrameState();
  const headingRef = useRef<HTMLHeadingElement>(null);
  const admin = useUserAdmin(api, headingRef);
  const { run, askDeletion } = admin;
  const users = admin.data?.users ?? [];
  const limit = limitTexts(users.length);

  const actions = useMemo<UserCardActions>(() => {
    const id = (u: User) => u.id ?? '';
    return {
      // Switching one's own modules changes what the frame shows.
      update: (u, update) => void run(() => api.updateUser(id(u), update), u.id === me.id ? refreshFeatures : undefined),
      setPermission: (libraryId, u, level) =>
        void run(() => (level === 'none' ? api.deleteLibraryPermission(libraryId, id(u)) : api.setLibraryPermission(libraryId, id(u), level))),
      resetPassword: (u, password) => run(() => api.setUserPassword(id(u), password), () => notify(`已重置 ${u.username} 的密码`, 'success')),
      revokeSessions: (u) => void run(() => api.revokeUserSessions(id(u)), () => notify(`${u.username} 已退出全部设备`, 'success')),
      askDeletion: (u) => void askDeletion(u),
    };
  }, [api, notify, refreshFeatures, me.id, run, askDeletion]);

  const deletion = admin.deletion;
  return (
    <div className="settings-page users-settings">
      <header className="page-heading">
        <div className="page-heading__text">
          <p className="eyebrow">用户与权限</p>
          <h2 className="page-title" ref={headingRef} tabIndex={-1}>用户与权限</h2>
          <p className="page-heading__lead">按曲库分配访问范围。管理员始终拥有全部曲库权限，服务器最多支持 5 个用户。</p>
        </div>
      </header>

      <div className={`card user-limit${limit.full ? ' is-full' : ''}`} role="status">
        <strong className="tabular">{limit.count}</strong>
        <span>{limit.detail}</span>
      </div>

      {admin.error && !deletion ? (
        <p className="inline-error" role="alert">
          <Icon name="alert" size={16} />
          {admin.error}
        </p>
      ) : null}

      <CreateUserForm full={limit.full} busy={admin.busy} onCreate={(u) => run(() => api.createUser(u))} />

      {admin.loading ? (
        <p className="loading-line"><span className="spinner" aria-hidden="true" />正在加载用户…</p>
      ) : (
        <div className="user-cards">
          {users.map((u) => (
            <UserCard
              key={u.id ?? u.username}
              user={u}
              self={u.id !== undefined && u.id === me.id}
              busy={admin.busy}
              libraries={admin.data?.libraries ?? []}
              permissions={admin.data?.permissions ?? new Map()}
              actions={actions}
            />
          ))}
        </div>
      )}

      {deletion ? (
        <DeleteUserDialog
          deletion={deletion}
          busy={admin.busy}
          error={admin.error}
          onClose={admin.closeDeletion}
          onDelete={(action) => void run(() => api.deleteUser(deletion.user.id ?? '', action), admin.closeDeletion)}
        />
      ) : null}
    </div>
  );
}
