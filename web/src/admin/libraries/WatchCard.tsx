import { useMutation, useQueryClient } from '@tanstack/react-query';
import { describeError, queryKeys } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import type { LibraryManager } from './useLibraryManager';

export function WatchCard({ m }: { m: LibraryManager }) {
  const { api, notify } = useFrameServices();
  const client = useQueryClient();
  const { texts } = m;
  const watch = m.watchQuery.data;
  const update = useMutation({
    mutationFn: (enabled: boolean) => api.setLibraryWatchEnabled(enabled),
    onSuccess: (answer) => {
      client.setQueryData(queryKeys.libraryWatch(), answer);
      notify(answer.enabled ? '已启用自动热更新' : '已关闭自动热更新', 'success');
    },
  });
  const error = update.error ?? m.watchQuery.error;
  const enabled = watch?.enabled ?? false;
  const label = update.isPending ? '正在更新设置…' : enabled ? '已启用自动热更新' : '启用自动热更新';
  return (
    <section className="settings-card watch-card" aria-labelledby={`watch-${m.kind}`}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">自动热更新</p>
          <h3 className="settings-card__title" id={`watch-${m.kind}`}>监听{texts.u}目录</h3>
        </div>
        <label className="switch watch-card__switch">
          <input
            className="switch__input"
            type="checkbox"
            checked={enabled}
            disabled={m.watchQuery.isLoading || update.isPending}
            onChange={(e) => update.mutate(e.target.checked)}
          />
          <span className="switch__track" aria-hidden="true" />
          <span className="watch-card__label">{label}</span>
        </label>
      </header>
      {error ? (
        <div className="error-box" role="alert">
          <strong>热更新状态读取失败</strong>
          <p>{describeError(error)}</p>
          <p>后端需实现 <code>GET / PUT /api/v1/library/watch</code>。</p>
        </div>
      ) : watch ? (
        <div className={`watch-state${watch.active ? '' : ' is-inactive'}`}>
          <strong>{watch.active ? `正在监听${texts.u}目录` : watch.enabled ? '监听服务正在启动' : '自动热更新已关闭'}</strong>
          <p>{watch.active ? texts.watchActiveText : watch.enabled ? '等待监听服务就绪。' : '可随时开启目录监听。'}</p>
          {watch.last_error ? <p className="inline-error">最近热更新错误：{watch.last_error}</p> : null}
        </div>
      ) : (
        <div className="watch-state">
          <strong>正在读取热更新状态</strong>
          <p>正在获取目录监听器状态。</p>
        </div>
      )}
    </section>
  );
}
