// A QR code with which the mobile client signs in to the current account.
import { useEffect, useId, useState } from 'react';
import { Dialog } from '../Dialog';
import { Icon } from '../Icon';
import { readToken } from '../storage';
import { drawQr, mobileLoginPayload, MOBILE_LOGIN_QR_WIDTH } from '../auth/qrImage';

export function MobileQrDialog({ username, onClose }: { username: string; onClose(): void }) {
  const [image, setImage] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const origin = window.location.origin;
  const titleId = useId();

  useEffect(() => {
    let live = true;
    drawQr(mobileLoginPayload(origin, readToken(), username), MOBILE_LOGIN_QR_WIDTH).then(
      (png) => live && setImage(png),
      (err: unknown) => {
        console.error('Failed to generate mobile QR code:', err);
        if (live) setFailed(true);
      },
    );
    return () => {
      live = false;
    };
  }, [origin, username]);

  return (
    <Dialog onClose={onClose} backdropClass="dialog-backdrop" panelClass="dialog mobile-qr-dialog" labelledBy={titleId} backdropLabel="关闭二维码">
      <header className="dialog__header">
        <h2 className="dialog__title" id={titleId}>移动端扫码登录</h2>
        <button type="button" className="icon-btn icon-btn--ghost" aria-label="关闭" title="关闭" onClick={onClose}>
          <Icon name="close" />
        </button>
      </header>
      <div className="dialog__body mobile-qr-body">
        <p>
          打开 Tunebarn 手机端，点击登录界面的<strong>【扫码登录】</strong>按钮，直接扫描下方二维码，即可免密登录。
        </p>
        <div className="mobile-qr-tile">
          {image ? (
            <img src={image} alt="移动端扫码登录二维码" width={240} height={240} />
          ) : failed ? (
            <span className="inline-error">生成二维码失败</span>
          ) : (
            <span className="loading-line"><span className="spinner" aria-hidden="true" />正在生成二维码…</span>
          )}
        </div>
        <dl className="mobile-qr-facts">
          <div><dt>目标服务：</dt><dd>{origin}</dd></div>
          <div><dt>授权账户：</dt><dd>{username}</dd></div>
        </dl>
      </div>
      <footer className="dialog__footer">
        <button type="button" className="btn btn--primary" onClick={onClose}>完成</button>
      </footer>
    </Dialog>
  );
}
