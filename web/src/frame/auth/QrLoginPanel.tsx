import type { ApiClient, AuthSession } from '../../api';
import { Icon } from '../Icon';
import { useQrLogin } from './useQrLogin';
import { LoginError } from './LoginError';

export function QrLoginPanel({ api, onSession }: { api: ApiClient; onSession(s: AuthSession): void }) {
  const { ticket, image, error, refresh } = useQrLogin(api, true, onSession);
  return (
    <div className="qr-login-panel">
      <div className="qr-login-tile">
        {image ? <img src={image} alt="Tunebarn 登录二维码" width={272} height={272} /> : <span className="spinner" aria-label="正在生成二维码" />}
      </div>
      <p className="qr-login-hint">{ticket ? '请使用已登录的客户端扫码' : '正在生成二维码'}</p>
      {ticket?.target.server_name ? <p className="qr-login-server">{ticket.target.server_name}</p> : null}
      <p className="qr-login-expiry">二维码将在短时间后失效</p>
      <LoginError message={error} />
      <button type="button" className="btn btn--compact" onClick={() => void refresh()}>
        <Icon name="refresh" size={16} />
        刷新二维码
      </button>
    </div>
  );
}
