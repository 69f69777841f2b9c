// "我的隐藏歌曲" in the account settings: restore one or all; administrators delete files for good.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { describeError, type HiddenEntry, queryKeys } from '../../api';
import { useFrameServices, useFrameState } from '../../frame/FrameContext';
import { isAdmin } from '../../frame/shell/navigation';
import { CoverTile } from '../shared/CoverTile';
import { trackAlbum, trackArtist } from '../shared/labels';
import { afterHiddenChange } from './effects';
import { forgetHidden, readHiddenStore } from './localStore';
import './HiddenTracks.css';

const DELETE_WARNING = '此操作将永久删除磁盘上的音频文件和同名lrc歌词文件，并清除曲库记录，不可恢复！';

function entryTitle(entry: HiddenEntry): string {
  return entry.track?.title || entry.track_id;
}

function hiddenTime(iso: string): string {
  const time = new Date(iso);
  return Number.isNaN(time.getTime()) ? iso : time.toLocaleString();
}

export function HiddenTracksSettings() {
  const { api } = useFrameServices();
  const { user } = useFrameState();
  const admin = isAdmin(user);
  const client = useQueryClient();
  const query = useQuery({ queryKey: queryKeys.hiddenTracks(), queryFn: ({ signal }) => api.listHiddenTracks({ signal }) });
  const [restoring, setRestoring] = useState<ReadonlySet<string>>(new Set());
  const [deleting, setDeleting] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [error, setError] = useState('');

  const entries = useMemo(() => {
    const local = readHiddenStore();
    return (query.data ?? []).map((e) => (e.track || !local[e.track_id] ? e : { ...e, track: local[e.track_id] }));
  }, [query.data]);
  const loading = query.isPending;
  const busy = restoring.size > 0 || deleting;

  const dropEntries = (ids: ReadonlySet<string>) => {
    client.setQueryData<HiddenEntry[]>(queryKeys.hiddenTracks(), (old) => (old ?? []).filter((e) => !ids.has(e.track_id)));
    forgetHidden(ids);
    setSelected((old) => new Set([...old].filter((id) => !ids.has(id))));
  };
  const reported = () => void afterHiddenChange(client);

  const restoreOne = async (id: string) => {
    setError('');
    setRestoring(new Set([id]));
    try {
      await api.unhideTrack(id);
      dropEntries(new Set([id]));
      reported();
    } catch (e) {
      setError(describeError(e));
    } finally {
      setRestoring(new Set());
    }
  };

  const restoreAll = async () => {
    const ids = entries.map((e) => e.track_id);
    setError('');
    setRestoring(new Set(ids));
    try {
      // One after another: the server sees one change at a time, in list order.
      for (const id of ids) await api.unhideTrack(id);
      dropEntries(new Set(ids));
    } catch (e) {
      setError(describeError(e));
    } finally {
      setRestoring(new Set());
      // Reloads the list too: after a failure it shows what the server really holds.
      reported();
    }
  };

  const remove = async (ids: string[], question: string) => {
    if (ids.length === 0 || !window.confirm(question)) return;
    setError('');
    setDeleting(true);
    try {
      const answer = await api.batchDeleteHiddenTracks(ids);
      dropEntries(new Set(answer.deleted_ids));
      reported();
    } catch (e) {
      setError(describeError(e));
    } finally {
      setDeleting(false);
    }
  };

  const allSelected = entries.length > 0 && entries.every((e) => selected.has(e.track_id));
  const toggle = (id: string) =>
    setSelected((old) => {
      const next = new Set(old);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const caption = loading ? '正在读取…' : entries.length > 0 ? `已隐藏 ${entries.length} 首，仅影响当前账户。` : '暂无隐藏歌曲。';
  const everyRestoring = entries.length > 0 && entries.every((e) => restoring.has(e.track_id));

  return (
    <section className="card hidden-tracks" aria-labelledby="hidden-tracks-title">
      <header className="hidden-tracks__header">
        <div>
          <h3 id="hidden-tracks-title" className="section-title">我的隐藏歌曲</h3>
          <p className="muted" aria-live="polite">{caption}</p>
        </div>
        <div className="btn-row">
          {admin && entries.length > 0 && (
            <>
              <button type="button" className="btn btn--compact" disabled={busy} onClick={() => setSelected(allSelected ? new Set() : new Set(entries.map((e) => e.track_id)))}>
                {allSelected ? '取消全选' : '全选'}
              </button>
              <button
                type="button"
                className="btn btn--compact btn--danger"
                disabled={busy || selected.size === 0}
                onClick={() => void remove([...selected], `确定要永久物理删除选中的 ${selected.size} 首歌曲吗？\n${DELETE_WARNING}`)}
              >
                {deleting ? '删除中…' : `批量物理删除 (${selected.size})`}
              </button>
            </>
          )}
          <button type="button" className="btn btn--compact" disabled={loading || busy || entries.length === 0} onClick={() => void restoreAll()}>
            {everyRestoring ? '正在恢复…' : '恢复全部'}
          </button>
        </div>
      </header>

      {entries.length > 0 && (
        <ul className="hidden-tracks__list">
          {entries.map((entry) => {
            const title = entryTitle(entry);
            return (
              <li key={entry.track_id} className="hidden-tracks__row">
                {admin && (
                  <input type="checkbox" aria-label={`选择 ${title}`} checked={selected.has(entry.track_id)} disabled={busy} onChange={() => toggle(entry.track_id)} />
                )}
                {entry.track ? <CoverTile track={entry.track} size="small" /> : <span className="album-art album-art--small hidden-tracks__unknown" aria-hidden="true">?</span>}
                <div className="hidden-tracks__text">
                  <span className="hidden-tracks__title truncate">{entry.track?.title || `曲目 ${entry.track_id}`}</span>
                  <span className="muted truncate">{entry.track ? `${trackArtist(entry.track)} · ${trackAlbum(entry.track)}` : '曲目信息暂不可用'}</span>
                  <span className="muted hidden-tracks__time">隐藏于 {hiddenTime(entry.hidden_at)}</span>
                </div>
                <div className="btn-row hidden-tracks__actions">
                  <button type="button" className="btn btn--compact" disabled={busy} onClick={() => void restoreOne(entry.track_id)} aria-label={`恢复《${title}》`}>
                    {restoring.has(entry.track_id) ? '恢复中…' : '恢复'}
                  </button>
                  {admin && (
                    <button
                      type="button"
                      className="btn btn--compact btn--danger"
                      disabled={busy}
                      aria-label={`物理删除《${title}》`}
                      onClick={() => void remove([entry.track_id], `确定要永久物理删除歌曲《${title}》吗？\n${DELETE_WARNING}`)}
                    >
                      物理删除
                    </button>
                  )}
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {(error || query.error) && (
        <p className="inline-error" role="alert">{error || describeError(query.error)}</p>
      )}
    </section>
  );
}
