// Library management for one media kind.
import { EmptyView } from '../../frame/shell/EmptyView';

export function LibrariesSettings({ kind }: { kind: 'music' | 'audiobook' }) {
  return kind === 'music'
    ? <EmptyView title="音乐库" description="音乐目录与扫描" icon="music" />
    : <EmptyView title="有声书库" description="书库与挂载目录" icon="library" />;
}
