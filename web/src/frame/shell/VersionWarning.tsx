import { Icon } from '../Icon';
import { WEB_VERSION } from '../types';

export function VersionWarning({ serverVersion }: { serverVersion: string | null }) {
  if (serverVersion === WEB_VERSION) return null;
  return (
    <div className="version-warning" role="alert">
      <Icon name="alert" />
      <div>
        <strong>网页端与服务端版本不一致</strong>
        <p>
          网页端 {WEB_VERSION} · 服务端 {serverVersion ?? '未报告版本'}。请重新部署与当前网页端匹配的服务端。
        </p>
      </div>
    </div>
  );
}
