// The welcome band above "全部音乐" with the refresh shortcut and the track count ticket.
import { memo } from 'react';
import { Icon } from '../../../frame/Icon';
import { useSustained } from '../../../frame/useSustained';
import { padNumber } from '../../shared/format';

export const LibraryHero = memo(function LibraryHero({ total, refreshing, onRefresh }: { total: number; refreshing: boolean; onRefresh(): void }) {
  const spinning = useSustained(refreshing);
  return (
    <section className="library-hero card" aria-labelledby="library-hero-title">
      <div className="library-hero__text">
        <p className="eyebrow">你的私人歌单</p>
        <h2 id="library-hero-title" className="library-hero__title">
          让收藏
          <br />
          重新响起来。
        </h2>
        <div className="library-hero__actions">
          <button type="button" className="btn btn--primary" onClick={onRefresh} disabled={refreshing}>
            <Icon name="refresh" size={18} className={spinning ? 'is-spinning' : undefined} />
            刷新曲库
          </button>
          <span className="caption">支持 MP3 · FLAC · M4A · OGG · OPUS · WAV</span>
        </div>
      </div>
      <div className="library-hero__art" aria-hidden="true">
        <div className="library-hero__record">
          <span className="library-hero__label">
            <strong>TUNEBARN</strong>
            <small>A 面</small>
          </span>
        </div>
        <div className="library-hero__ticket">
          <small>正在播放</small>
          <strong>你的音乐库</strong>
          <span className="tabular">{padNumber(total, 3)} 首曲目</span>
        </div>
      </div>
    </section>
  );
});
