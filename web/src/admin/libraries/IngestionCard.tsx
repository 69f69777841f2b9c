import { progressLine, type ProgressInput } from './progress';
import type { LibraryManager } from './useLibraryManager';

function ProgressRow({ label, input }: { label: string; input: ProgressInput }) {
  const line = progressLine(input);
  return (
    <div className="ingest-line">
      <div className="ingest-line__head">
        <span className="ingest-line__label">{label}</span>
        <span className="ingest-line__counts">{line.counts}</span>
      </div>
      <progress className="progress ingest-line__bar" max={line.max} value={line.value} aria-label={label} />
      <p className="ingest-line__detail">{line.detail}</p>
    </div>
  );
}

/** The scan's pause/resume/cancel; only while the server scans or holds a paused scan. */
export function ScanControls({ m }: { m: LibraryManager }) {
  const paused = m.controlState === 'paused';
  if (!m.scanning && !paused) return null;
  return (
    <div className="btn-row scan-controls" role="group" aria-label="扫描控制">
      {paused
        ? <button type="button" className="btn btn--compact" disabled={m.controlling} onClick={() => void m.controlScan('resume')}>继续</button>
        : <button type="button" className="btn btn--compact" disabled={m.controlling} onClick={() => void m.controlScan('pause')}>暂停</button>}
      <button type="button" className="btn btn--compact btn--danger" disabled={m.controlling} onClick={() => void m.controlScan('cancel')}>取消</button>
    </div>
  );
}

export function IngestionCard({ m }: { m: LibraryManager }) {
  const status = m.status;
  if (m.kind === 'music') {
    const ingestion = status?.ingestion;
    if (!ingestion) return null;
    const extract = ingestion.local_extract;
    return (
      <section className="settings-card ingest-card" aria-labelledby="ingest-music">
        <header className="settings-card__header">
          <div>
            <p className="eyebrow">后台入库</p>
            <h3 className="settings-card__title" id="ingest-music">歌曲处理进度</h3>
            <p className="settings-card__text">文件发现后会在后台提取本地标签。</p>
          </div>
          <ScanControls m={m} />
        </header>
        <ProgressRow label="文件发现" input={{ value: ingestion.files_discovered, total: ingestion.files_total ?? ingestion.files_discovered }} />
        <ProgressRow label="本地标签提取" input={{ value: extract.processed, total: extract.total, failed: extract.failed, current: extract.current?.title }} />
      </section>
    );
  }
  const books = status?.audiobook;
  if (!books) return null;
  return (
    <section className="settings-card ingest-card" aria-labelledby="ingest-audiobook">
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">后台入库</p>
          <h3 className="settings-card__title" id="ingest-audiobook">书籍处理进度</h3>
        </div>
        <ScanControls m={m} />
      </header>
      <ProgressRow label="书目发现" input={{ value: books.scan_processed ?? books.book_count, total: books.scan_discovered ?? books.book_count, current: books.scanning ? '正在识别书籍边界' : undefined }} />
      <ProgressRow label="章节音频入库" input={{ value: books.chapter_count, total: books.chapter_count, current: books.scanning ? '正在扫描章节音频' : undefined }} />
    </section>
  );
}
