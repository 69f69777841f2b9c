// The `account` settings section: role, libraries, forced password change, fnOS binding, mobile QR.
import { useState, type FormEvent } from 'react';
import type { LibraryAccess } from '../../api';
import { DuplicateFinder, HiddenTracksSettings } from '../../music/hidden';
import { useFrame } from '../FrameContext';
import { Icon } from '../Icon';
import { isAdmin } from '../shell/navigation';
import { MobileQrDialog } from './MobileQrDialog';
import { useAccountActions } from './useAccountActions';
import './AccountSettings.css';

function LibraryGroup({ title, mark, libraries }: { title: string; mark: string; libraries: LibraryAccess[] }) {
  if (libraries.length === 0) return null;
  return (
    <section className="account-libraries">
      <h3 className="section-title">{title}</h3>
      <div className="account-library-grid">
        {libraries.map((l) => (
          <div key={l.id || l.name} className="card card--weak account-library">
            <span className="account-library__mark" aria-hidden="true">{mark}</span>
            <span>{l.name}</span>
          </div>
        ))}
      </div>
    </section>
  );
}

function ForcedPasswordBox({ saving, onSave }: { saving: boolean; onSave(p: string, c: string): Promise<boolean> }) {
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (await onSave(password, confirm)) {
      setPassword('');
      setConfirm('');
    }
  };
  return (
    <form className="card card--accent account-password" onSubmit={submit} noValidate>
      <h3 className="section-title">请先设置新的登录密码</h3>
      <p className="muted">当前账户使用初始密码 580417。为保证账户安全，请设置新密码后继续使用。</p>
      <div className="account-password__fields">
        <label className="field">
          <span className="field__label">新密码</span>
          <input className="input" type="password" name="new-password" autoComplete="new-password" value={password} disabled={saving} onChange={(e) => setPassword(e.target.value)} />
        </label>
        <label className="field">
          <span className="field__label">确认新密码</span>
          <input className="input" type="password" name="confirm-new-password" autoComplete="new-password" value={confirm} disabled={saving} onChange={(e) => setConfirm(e.target.value)} />
        </label>
      </div>
      <div className="btn-row">
        <button type="submit" className="btn btn--primary" disabled={saving}>{saving ? '保存中…' : '保存新密码'}</button>
      </div>
    </form>
  );
}

export function AccountSettings() {
  const f = useFrame();
  const { user } = f;
  const admin = isAdmin(user);
  const actions = useAccountActions();
  const [qrOpen, setQrOpen] = useState(false);
  const libraries = user.libraries ?? [];

  return (
    <div className="account-settings">
      <header className="page-heading">
        <div className="page-heading__text">
          <p className="eyebrow">账户</p>
          <h2 className="page-title">账户设置</h2>
          <p className="page-heading__lead">
            {admin ? '管理员账户，可访问全部曲库并管理服务器。' : '普通用户账户，仅显示管理员授权的曲库。'}
          </p>
        </div>
      </header>

      {user.must_change_password ? <ForcedPasswordBox saving={actions.saving} onSave={actions.changePassword} /> : null}

      <dl className="account-details">
        <div className="card card--weak"><dt>角色</dt><dd>{admin ? '管理员' : '普通用户'}</dd></div>
        <div className="card card--weak"><dt>账户状态</dt><dd>{user.status === 'disabled' ? '已停用' : '正常'}</dd></div>
        <div className="card card--weak"><dt>可访问曲库</dt><dd>{admin ? '全部曲库' : `${libraries.length} 个`}</dd></div>
      </dl>

      <LibraryGroup title="可访问的音乐库" mark="♫" libraries={libraries.filter((l) => l.kind !== 'audiobook')} />
      <LibraryGroup title="可访问的有声书库" mark="▤" libraries={libraries.filter((l) => l.kind === 'audiobook')} />

      {actions.fnosAvailable ? (
        <section className="card account-row">
          <div>
            <h3 className="section-title">飞牛账号绑定</h3>
            <p className="muted">
              {user.fnos_uid
                ? `已绑定飞牛账号（${user.fnos_uid}），通过飞牛网关打开时自动进入本账户。`
                : '绑定后，该飞牛账号才能通过统一网关直接登录。'}
            </p>
          </div>
          <button type="button" className={`btn${user.fnos_uid ? ' btn--danger' : ''}`} disabled={actions.binding} onClick={() => void actions.toggleFnosBinding()}>
            {actions.binding ? '处理中…' : user.fnos_uid ? '解除绑定' : '绑定当前账号'}
          </button>
        </section>
      ) : null}

      <section className="card account-row">
        <div>
          <h3 className="section-title">移动端扫码登录</h3>
          <p className="muted">使用手机或平板客户端直接点击“扫码登录”，免输服务器 IP 和密码，一键登入当前账户。</p>
        </div>
        <button type="button" className="btn" onClick={() => setQrOpen(true)}>
          <Icon name="server" size={18} />
          显示登录二维码
        </button>
      </section>

      <HiddenTracksSettings />
      <DuplicateFinder />

      {actions.error ? (
        <p className="inline-error account-error" role="alert">
          <Icon name="alert" size={16} />
          {actions.error}
        </p>
      ) : null}
      <div className="btn-row">
        <button type="button" className="btn btn--danger" onClick={f.signOut}>退出当前账户</button>
      </div>

      {qrOpen ? <MobileQrDialog username={user.username} onClose={() => setQrOpen(false)} /> : null}
    </div>
  );
}
