// The discovery page: where a user lands after signing in.
import { EmptyView } from '../../frame/shell/EmptyView';

export function DiscoveryView() {
  return <EmptyView title="发现" description="推荐与搜索" icon="discover" />;
}
