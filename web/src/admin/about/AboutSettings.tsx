// About, update check and diagnostics.
import { EmptyView } from '../../frame/shell/EmptyView';

export function AboutSettings() {
  return <EmptyView title="关于" description="版本与支持" icon="github" />;
}
