// Library management for one media kind: libraries and their directories, scans, ingestion,
// the watcher and the processing parallelism.
import { useMemo } from 'react';
import type { MediaKind } from '../../api';
import { CatalogueCard } from './CatalogueCard';
import { DirectoryPicker } from './DirectoryPicker';
import { IngestionCard } from './IngestionCard';
import { ParallelismCard, ScanCard } from './ScanCard';
import { ResultCard, StatusCard } from './StatusCard';
import { useLibraryManager } from './useLibraryManager';
import { useParallelism } from './useParallelism';
import { WatchCard } from './WatchCard';
import './libraries.css';

export function LibrariesSettings({ kind }: { kind: MediaKind }) {
  // the two screens never share state: switching kind starts afresh
  return <LibraryManagerScreen key={kind} kind={kind} />;
}

function LibraryManagerScreen({ kind }: { kind: MediaKind }) {
  const m = useLibraryManager(kind);
  const p = useParallelism(kind, m.online);
  const { texts } = m;
  const bookCounts = useMemo(() => new Map((m.status?.audiobook?.libraries ?? []).map((l) => [l.id, l.book_count])), [m.status]);
  return (
    <div className="settings-page library-admin">
      <header className="page-heading">
        <div className="page-heading__text">
          <p className="eyebrow">{texts.d}操作</p>
          <h2 className="page-title">{texts.u}管理</h2>
          <p className="page-heading__lead">重新扫描服务器{texts.u}目录、监听文件变化，并按需调整处理设置。</p>
        </div>
        <span className={`health-pill${m.online ? ' is-online' : ''}`}>
          <span className={`status-dot${m.online ? ' is-online' : ''}`} aria-hidden="true" />
          {m.online ? '服务正常' : '服务离线'}
        </span>
      </header>
      <CatalogueCard m={m} bookCounts={bookCounts} />
      {m.selected ? <DirectoryPicker m={m} /> : null}
      <IngestionCard m={m} />
      <ScanCard m={m} p={p} />
      <ParallelismCard m={m} p={p} />
      <WatchCard m={m} />
      <StatusCard m={m} />
      <ResultCard m={m} />
    </div>
  );
}
