import { ParallelismEditor } from './ParallelismEditor';
import type { Parallelism } from './useParallelism';
import type { LibraryManager } from './useLibraryManager';
import { formatCount } from './words';

export function ScanCard({ m, p }: { m: LibraryManager; p: Parallelism }) {
  const { texts, kind } = m;
  const busy = m.scanRequest !== null || m.scanning;
  const fullLabel = m.scanRequest === 'full' ? '正在完整扫描…' : m.scanning ? '服务器正在扫描…' : '开始完整扫描';
  return (
    <section className="settings-card scan-card" aria-labelledby={`scan-${kind}-title`}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">{texts.d}扫描</p>
          <h3 className="settings-card__title" id={`scan-${kind}-title`}>重新扫描{texts.d}</h3>
          <p className="settings-card__text">扫描服务器配置的{texts.u}目录，发现新增、更新或已移除的音频文件。</p>
        </div>
      </header>
      <dl className="scan-summary">
        <div><dt>{texts.countLabel}</dt><dd>{formatCount(m.count)}</dd></div>
        <div><dt>服务器</dt><dd>{m.online ? '在线' : '离线'}</dd></div>
      </dl>
      <div className="btn-row">
        <button type="button" className="btn btn--primary" data-onboarding-target={`scan-${kind}`} disabled={busy} onClick={() => void m.startScan('full')}>{fullLabel}</button>
        <button type="button" className="btn" disabled={busy} onClick={() => void m.startScan('incremental')}>
          {m.scanRequest === 'incremental' ? '正在增量扫描…' : '开始增量扫描'}
        </button>
      </div>
      <ParallelismEditor p={p} kind={kind} variant="scan" />
      {m.scanError ? (
        <div className="error-box" role="alert">
          <strong>扫描请求失败</strong>
          <p>{m.scanError.message}</p>
          {m.scanError.missingEndpoint ? <p>后端需实现 <code>POST /api/v1/library/scan</code>。</p> : null}
        </div>
      ) : null}
    </section>
  );
}

export function ParallelismCard({ m, p }: { m: LibraryManager; p: Parallelism }) {
  return (
    <section className="settings-card" aria-labelledby={`parallel-${m.kind}-title`}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">扫描设置</p>
          <h3 className="settings-card__title" id={`parallel-${m.kind}-title`}>统一处理并行度</h3>
        </div>
      </header>
      <ParallelismEditor p={p} kind={m.kind} variant="card" />
    </section>
  );
}
