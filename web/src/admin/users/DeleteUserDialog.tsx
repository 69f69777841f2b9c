import { useId } from 'react';
import type { DownloadLibraryAction } from '../../api';
import { Dialog } from '../../frame/Dialog';
import { Icon } from '../../frame/Icon';
import { formatSize } from './userAdminModel';
import type { PendingDeletion } from './useUserAdmin';

export function DeleteUserDialog({ deletion, busy, error, onDelete, onClose }: {
  deletion: PendingDeletion;
  busy: boolean;
  /** A failed deletion is shown here: the page behind is inert while the dialog is open. */
  error: string | null;
  onDelete(action?: DownloadLibraryAction): void;
  onClose(): void;
}) {
  const titleId = useId();
  const { user, preview } = deletion;
  const activeJobs = preview.active_download_jobs ?? 0;
  const blocked = busy || activeJobs > 0;
  const close = () => {
    if (!busy) onClose();
  };

  return (
    <Dialog onClose={close} backdropClass="dialog-backdrop" panelClass="dialog user-delete-dialog" labelledBy={titleId} backdropLabel="关闭">
      <header className="dialog__header">
        <div>
          <h2 className="dialog__title" id={titleId}>删除 {user.username}</h2>
          <p className="muted">请明确处理该账户的私有下载曲库。</p>
        </div>
      </header>
      <div className="dialog__body">
        {preview.has_download_library ? (
          <>
            <div className="card card--weak user-delete-dialog__summary">
              <strong>{preview.library_name}</strong>
              <span className="tabular">{preview.track_count ?? 0} 首歌曲 · {formatSize(preview.total_size_bytes)}</span>
            </div>
            {activeJobs > 0 ? (
              <p className="text-error">该用户仍有 {activeJobs} 个下载任务进行中。请先取消或等待任务完成后再删除或转交账户。</p>
            ) : null}
            <p className="user-delete-dialog__warning">删除下载文件不可恢复；转交后文件会保留，曲库将由当前管理员继续管理。</p>
          </>
        ) : (
          <p>该账户没有专属下载曲库。删除后将同时清除账户、登录会话和个人资料。</p>
        )}
        {error ? (
          <p className="inline-error" role="alert">
            <Icon name="alert" size={16} />
            {error}
          </p>
        ) : null}
      </div>
      <footer className="dialog__footer">
        <button type="button" className="btn" onClick={onClose}>取消</button>
        {preview.has_download_library ? (
          <>
            <button type="button" className="btn" disabled={blocked} onClick={() => onDelete('transfer_to_admin')}>保留曲库并转交给我</button>
            <button type="button" className="btn btn--danger" disabled={blocked} onClick={() => onDelete('delete_downloads')}>删除账户和下载文件</button>
          </>
        ) : (
          <button type="button" className="btn btn--danger" disabled={busy} onClick={() => onDelete()}>确认删除用户</button>
        )}
      </footer>
    </Dialog>
  );
}
