// The audiobook mode's content area: the chosen view.
import { EmptyView } from '../frame/shell/EmptyView';
import { AUDIOBOOK_NAV } from '../frame/shell/navigation';
import type { AudiobookView } from '../frame/types';

export function AudiobookContent({ view }: { view: AudiobookView }) {
  if (view === 'player') return <EmptyView title="正在听" description="有声书播放器" icon="play" />;
  if (view === 'series') return <EmptyView title="作品与季卷" description="系列与分卷" icon="library" />;
  if (view === 'download') return <EmptyView title="有声书搜索与下载" description="从插件搜索并下载有声书" icon="download" />;
  const e = AUDIOBOOK_NAV.find((x) => x.id === view);
  return <EmptyView title={e?.title ?? '听书'} description={e?.description ?? ''} icon={e?.icon ?? 'library'} />;
}
