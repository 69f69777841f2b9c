// Users and permissions.
import { EmptyView } from '../../frame/shell/EmptyView';

export function UsersSettings() {
  return <EmptyView title="用户与权限" description="访问权限与功能" icon="manage" />;
}
