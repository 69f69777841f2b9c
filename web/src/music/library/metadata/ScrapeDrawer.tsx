// "匹配元数据": search a track's metadata candidates and apply chosen fields.
import { useId } from 'react';
import type { ApiClient } from '../../../api';
import { Dialog } from '../../../frame/Dialog';
import { Icon } from '../../../frame/Icon';
import { trackAlbum, trackArtist, trackFormat } from '../../shared/labels';
import type { Track } from '../types';
import { CandidateCard } from './CandidateCard';
import { CoverTile } from '../../shared/CoverTile';
import { candidateKey, useScrapeDrawer } from './useScrapeSearch';
import './ScrapeDrawer.css';

interface Props {
  api: ApiClient;
  track: Track;
  onApplied(message: string): void;
  onClose(): void;
}

export function ScrapeDrawer({ api, track, onApplied, onClose }: Props) {
  const titleId = useId();
  const drawer = useScrapeDrawer(api, track, onApplied);
  const { conditions, setConditions, status } = drawer;

  const field = (key: 'title' | 'artist' | 'album', label: string) => (
    <label className="field">
      <span className="field__label">{label}</span>
      <input
        className="input"
        value={conditions[key]}
        placeholder={label}
        onChange={(e) => setConditions({ ...conditions, [key]: e.target.value })}
      />
    </label>
  );

  return (
    <Dialog onClose={onClose} backdropClass="drawer-backdrop" panelClass="drawer drawer--wide scrape-drawer glass" labelledBy={titleId}>
      <header className="drawer__header">
        <div>
          <p className="eyebrow">元数据刮削</p>
          <h2 id={titleId} className="drawer__title">
            匹配元数据
          </h2>
        </div>
        <button type="button" className="icon-btn icon-btn--ghost" aria-label="关闭刮削面板" onClick={onClose}>
          <Icon name="close" />
        </button>
      </header>
      <div className="drawer__body">
        <div className="scrape-track">
          <CoverTile track={track} size="medium" />
          <div className="scrape-track__text">
            <strong>{track.title}</strong>
            <span className="muted">{trackArtist(track)}</span>
            <span className="muted">{trackAlbum(track)}</span>
          </div>
          <span className="badge">{trackFormat(track)}</span>
        </div>
        <form
          className="scrape-form"
          aria-label="刮削搜索条件"
          onSubmit={(e) => {
            e.preventDefault();
            void drawer.search(null);
          }}
        >
          {field('title', '标题')}
          {field('artist', '艺人')}
          {field('album', '专辑')}
          <button type="submit" className="btn btn--primary" disabled={status.kind === 'loading'}>
            <Icon name="search" size={18} />
            搜索候选
          </button>
        </form>
        {status.kind === 'loading' && (
          <div className="empty-state" role="status">
            <span className="spinner spinner--large" aria-hidden="true" />
            <strong className="empty-state__title">正在搜索候选</strong>
            <p className="empty-state__text">正在请求已配置的元数据提供方，请稍候。</p>
          </div>
        )}
        {status.kind === 'error' && (
          <div className="error-box" role="alert">
            <strong>无法获取刮削候选</strong>
            <span>{status.message}</span>
            {status.missingEndpoint && (
              <span className="caption">
                后端尚未提供此管理接口。Web 已按<code>POST /api/v1/tracks/{track.id}/scrape/search</code>发起请求。
              </span>
            )}
            <button type="button" className="btn btn--compact" onClick={() => void drawer.search(null)}>
              重试搜索
            </button>
          </div>
        )}
        {status.kind === 'ready' && status.candidates.length === 0 && (
          <div className="empty-state">
            <strong className="empty-state__title">没有找到合适候选</strong>
            <p className="empty-state__text">可以完善文件名或标签后再次搜索。</p>
            <button type="button" className="btn btn--compact" onClick={() => void drawer.search(null)}>
              重新搜索
            </button>
          </div>
        )}
        {status.kind === 'ready' && status.candidates.length > 0 && (
          <section className="scrape-results" aria-label="候选结果">
            <header className="scrape-results__header">
              <div>
                <strong>{status.candidates.length} 个候选结果</strong>
                <span className="muted">应用前请检查字段差异</span>
              </div>
              <button type="button" className="btn btn--compact btn--ghost" onClick={() => void drawer.search(null)} disabled={drawer.applying !== null}>
                重新搜索
              </button>
            </header>
            {status.candidates.map((candidate, index) => {
              const key = candidateKey(candidate, index);
              return (
                <CandidateCard
                  key={key}
                  track={track}
                  candidate={candidate}
                  rank={index + 1}
                  selection={drawer.selections[key] ?? []}
                  applyingThis={drawer.applying === key}
                  applyingAny={drawer.applying !== null}
                  onToggle={(f, on) => drawer.toggleField(key, f, on)}
                  onApply={(fields) => void drawer.apply(candidate, key, fields)}
                  onSelectAll={() => drawer.selectApplicable(key, candidate)}
                />
              );
            })}
            <button type="button" className="btn btn--block btn--ghost" onClick={drawer.more} disabled={drawer.applying !== null}>
              请求更多候选
            </button>
          </section>
        )}
      </div>
    </Dialog>
  );
}
