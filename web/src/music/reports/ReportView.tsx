// The yearly listening report.
import { EmptyView } from '../../frame/shell/EmptyView';

export function ReportView() {
  return <EmptyView title="报告" description="听歌统计" icon="report" />;
}
