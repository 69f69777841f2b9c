// "曲库查重去重": groups of copies under a keep rule; the surplus copies are hidden in one step.
import { useQueryClient } from '@tanstack/react-query';
import { useId, useState } from 'react';
import { describeError, DUPLICATE_STRATEGIES, type DuplicateScan, type Track } from '../../api';
import { useFrameServices, useFrameState } from '../../frame/FrameContext';
import { isAdmin } from '../../frame/shell/navigation';
import { copyDetail, copyTitle, duplicateIds, shortPath, withoutHidden } from './duplicates';
import { afterHiddenChange } from './effects';
import { rememberHidden } from './localStore';

const STRATEGY_LABELS: Record<(typeof DUPLICATE_STRATEGIES)[number], string> = {
  max_size: '保留文件体积最大的 (高音质/无损优先)',
  min_size: '保留文件体积最小的 (节省空间)',
  max_bitrate: '保留比特率最高的',
  max_sample_rate: '保留采样率最高的',
};

function CopyRow({ track, kept, selected, busy, onToggle, onHide }: {
  track: Track;
  kept: boolean;
  selected?: boolean;
  busy?: boolean;
  onToggle?(): void;
  onHide?(): void;
}) {
  const describedBy = useId();
  const path = track.path ?? track.file_name;
  return (
    <li className={`duplicate-row${kept ? ' duplicate-row--kept' : ''}`}>
      {!kept && (
        <input type="checkbox" aria-label={`选择重复曲目 ${track.title}`} aria-describedby={describedBy} checked={selected} disabled={busy} onChange={onToggle} />
      )}
      <div className="duplicate-row__text">
        <span className="duplicate-row__title truncate">
          <span className={`badge${kept ? ' badge--green' : ' badge--yellow'}`}>{kept ? '保留项' : '重复项'}</span> {copyTitle(track)}
        </span>
        <span className="muted duplicate-row__detail">{copyDetail(track)}</span>
        <span className="muted duplicate-row__path truncate" title={path}>{shortPath(path)}</span>
        <span id={describedBy} className="visually-hidden">{[track.album, path].filter(Boolean).join('，')}</span>
      </div>
      {!kept && (
        <button type="button" className="btn btn--compact" disabled={busy} onClick={onHide} aria-describedby={describedBy}>隐藏</button>
      )}
    </li>
  );
}

export function DuplicateFinder() {
  const { api } = useFrameServices();
  const { user } = useFrameState();
  const admin = isAdmin(user);
  const client = useQueryClient();
  const [strategy, setStrategy] = useState<string>('max_size');
  const [scan, setScan] = useState<DuplicateScan | null>(null);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [scanning, setScanning] = useState(false);
  const [hiding, setHiding] = useState(false);
  const [error, setError] = useState('');
  const [done, setDone] = useState('');

  const runScan = async () => {
    setScanning(true);
    setError('');
    setDone('');
    try {
      const answer = await api.scanDuplicates(strategy);
      setScan(answer);
      setSelected(new Set(duplicateIds(answer)));
    } catch (e) {
      setError(describeError(e));
    } finally {
      setScanning(false);
    }
  };

  const hide = async (ids: string[]) => {
    if (!scan || ids.length === 0) return;
    setHiding(true);
    setError('');
    setDone('');
    try {
      const answer = await api.batchHideDuplicates(ids);
      const gone = new Set(answer.track_ids);
      for (const g of scan.groups) for (const t of g.duplicate_tracks) if (gone.has(t.id)) rememberHidden(t);
      setScan(withoutHidden(scan, gone));
      setSelected((old) => new Set([...old].filter((id) => !gone.has(id))));
      setDone(
        admin
          ? `已成功隐藏 ${answer.count} 首重复歌曲！您可以在“设置 - 账户 - 我的隐藏歌曲”中查看、恢复或永久物理删除。`
          : `已成功隐藏 ${answer.count} 首重复歌曲！您可以在“设置 - 账户 - 我的隐藏歌曲”中查看或恢复。`,
      );
      void afterHiddenChange(client);
    } catch (e) {
      setError(describeError(e));
    } finally {
      setHiding(false);
    }
  };

  const toggle = (id: string) =>
    setSelected((old) => {
      const next = new Set(old);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  const allSelected = scan !== null && scan.total_duplicate_tracks > 0 && selected.size === scan.total_duplicate_tracks;
  const busy = scanning || hiding;

  return (
    <section className="card duplicate-finder" aria-labelledby="duplicate-finder-title">
      <header className="duplicate-finder__header">
        <h3 id="duplicate-finder-title" className="section-title">曲库查重去重</h3>
        <p className="muted">按“同一歌手 + 相同歌名”智能识别重复歌曲。选择保留策略并一键隐藏多余重复项，重复项可由管理员在隐藏歌曲中进行永久物理删除。</p>
      </header>
      <div className="duplicate-finder__controls">
        <label className="duplicate-finder__strategy">
          <span>保留策略：</span>
          <select className="select select--compact" value={strategy} disabled={busy} onChange={(e) => setStrategy(e.target.value)}>
            {DUPLICATE_STRATEGIES.map((s) => <option key={s} value={s}>{STRATEGY_LABELS[s]}</option>)}
          </select>
        </label>
        <button type="button" className="btn btn--primary btn--compact" disabled={busy} onClick={() => void runScan()}>
          {scanning ? '正在扫描曲库…' : '扫描重复歌曲'}
        </button>
      </div>
      {error && <p className="inline-error" role="alert">{error}</p>}
      {done && <p className="text-success" role="status">{done}</p>}

      {scan && scan.groups.length === 0 && <p className="duplicate-finder__clean">🎉 曲库非常干净，未发现任何重复歌曲！</p>}
      {scan && scan.groups.length > 0 && (
        <>
          <div className="duplicate-finder__summary">
            <div>
              <strong>发现 {scan.total_groups} 组重复</strong>
              <span className="muted"> 共 {scan.total_duplicate_tracks} 首待清理重复歌曲</span>
            </div>
            <div className="btn-row">
              <button type="button" className="btn btn--compact" disabled={busy} onClick={() => setSelected(allSelected ? new Set() : new Set(duplicateIds(scan)))}>
                {allSelected ? '取消全选' : '全选全部重复项'}
              </button>
              <button type="button" className="btn btn--compact btn--danger" disabled={hiding || selected.size === 0} onClick={() => void hide([...selected])}>
                {hiding ? '处理中…' : `一键批量隐藏选中的 ${selected.size} 首重复项`}
              </button>
            </div>
          </div>
          <ul className="duplicate-finder__groups">
            {scan.groups.map((g, i) => (
              <li key={`${i}:${g.keep_track?.id ?? g.title}`} className="duplicate-group">
                <div className="duplicate-group__header">
                  <strong>{g.title}</strong>
                  <span className="muted">{g.artist}</span>
                  <span className="badge">重复项: {g.duplicate_tracks.length} 首</span>
                </div>
                <ul className="duplicate-group__rows">
                  {g.keep_track && <CopyRow track={g.keep_track} kept />}
                  {g.duplicate_tracks.map((t) => (
                    <CopyRow key={t.id} track={t} kept={false} selected={selected.has(t.id)} busy={busy} onToggle={() => toggle(t.id)} onHide={() => void hide([t.id])} />
                  ))}
                </ul>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}
