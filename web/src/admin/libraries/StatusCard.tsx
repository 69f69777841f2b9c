import { describeError, type LibraryDirectory } from '../../api';
import { Icon } from '../../frame/Icon';
import type { LibraryManager } from './useLibraryManager';
import { formatCount, formatScanTime } from './words';

interface Entry {
  id: string;
  name: string;
  count: number;
  directories: LibraryDirectory[];
}

export function StatusCard({ m }: { m: LibraryManager }) {
  const { texts, kind, status, statusQuery } = m;
  const refreshing = statusQuery.isFetching && (m.explicitRefresh || statusQuery.isLoading);
  const side = kind === 'music' ? status : status?.audiobook;
  const entries: Entry[] = kind === 'music'
    ? (status?.libraries ?? []).map((l) => ({ id: l.id, name: l.name, count: l.track_count, directories: l.directories }))
    : (status?.audiobook?.libraries ?? []).map((l) => ({ id: l.id, name: l.name, count: l.book_count, directories: l.directories }));
  return (
    <section className="settings-card status-card" aria-labelledby={`status-${kind}`} aria-busy={refreshing}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">{texts.statusEyebrow}</p>
          <h3 className="settings-card__title" id={`status-${kind}`}>{texts.d}状态</h3>
        </div>
        <button type="button" className="btn btn--compact" disabled={refreshing} onClick={() => void m.refreshStatus()}>
          <Icon name="refresh" size={16} className={refreshing ? 'is-spinning' : undefined} /> {refreshing ? '刷新中' : '刷新'}
        </button>
      </header>
      {statusQuery.error ? (
        <div className="error-box" role="alert">
          <strong>状态读取失败</strong>
          <p>{describeError(statusQuery.error)}</p>
          <p>后端需实现 <code>GET /api/v1/library/status</code>。</p>
        </div>
      ) : null}
      {!status ? (
        statusQuery.error ? null : (
          <div className="status-card__waiting">
            <strong>正在读取状态</strong>
            <p>正在获取目录、曲目数量和最近扫描时间。</p>
          </div>
        )
      ) : (
        <>
          {kind === 'music' && status.permission_required ? (
            <div className="error-box">
              <strong>尚未授权音乐库</strong>
              <p>请在飞牛应用设置中授予至少一个音乐目录访问权限，然后重启应用并重新扫描。</p>
            </div>
          ) : null}
          <p className="status-card__state">
            <strong>{m.scanning ? `正在扫描${texts.d}` : '扫描器空闲'}</strong>
            <span>{side?.last_scanned_at ? `最近扫描：${formatScanTime(side.last_scanned_at)}` : '尚未完成扫描'}</span>
          </p>
          <dl className="scan-summary">
            <div><dt>{texts.librariesTotal}</dt><dd>{formatCount(entries.length)}</dd></div>
            <div><dt>{texts.itemsTotal}</dt><dd>{formatCount(m.count)}</dd></div>
          </dl>
          {entries.map((e) => (
            <details key={e.id} className="status-library">
              <summary>
                <strong>{e.name}</strong> <span>{formatCount(e.count)} {texts.f} · {e.directories.length} 个目录</span>
              </summary>
              {e.directories.length === 0 ? <p>尚未挂载目录。</p> : (
                <ul>{e.directories.map((d) => <li key={d.id}><code>{d.path}</code></li>)}</ul>
              )}
            </details>
          ))}
          {kind === 'music' && entries.length === 0 && status.directory ? (
            <p className="status-card__legacy">旧版音乐目录 <code>{status.directory}</code></p>
          ) : null}
          {side?.last_error ? <p className="inline-error">最近扫描错误：{side.last_error}</p> : null}
        </>
      )}
    </section>
  );
}

export function ResultCard({ m }: { m: LibraryManager }) {
  const r = m.lastResult;
  return (
    <section className="settings-card result-card" aria-labelledby={`result-${m.kind}`}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">最近结果</p>
          <h3 className="settings-card__title" id={`result-${m.kind}`}>本次扫描结果</h3>
        </div>
      </header>
      {r ? (
        <>
          <p className="status-card__state"><strong>扫描完成</strong> <span>{formatScanTime(r.scanned_at)}</span></p>
          <dl className="scan-summary">
            <div><dt>{m.texts.itemsTotal}</dt><dd>{formatCount(r.total)}</dd></div>
            <div><dt>{m.texts.returnedItems}</dt><dd>{formatCount(r.tracks.length)}</dd></div>
          </dl>
          <p className="settings-card__text">{m.texts.resultDone}</p>
        </>
      ) : <p className="settings-card__text">等待下一次扫描</p>}
    </section>
  );
}
