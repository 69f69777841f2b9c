// The discovery page: where a user lands after signing in.
import { useCallback, useRef, useState, type FormEvent } from 'react';
import { describeError, type Track } from '../../api';
import { Icon } from '../../frame/Icon';
import { useMusicPlayerControls } from '../player';
import { DiscoverySection } from './DiscoverySection';
import { useDiscoveryData, useDiscoverySearch, useSettledText } from './useDiscovery';
import './DiscoveryView.css';

const SHOWN = 8;
const DAILY_SHOWN = 30;

export function DiscoveryView() {
  const { data, error, isPending, isFetching, refetch } = useDiscoveryData();
  const [text, setText] = useState('');
  const searchField = useRef<HTMLInputElement>(null);
  const settled = useSettledText(text);
  const results = useDiscoverySearch(settled);
  const player = useMusicPlayerControls();
  const currentId = player?.currentTrack?.id ?? null;
  const playing = Boolean(player?.isPlaying);

  const choose = useCallback(
    (track: Track, list: readonly Track[]) => {
      if (!player) return;
      if (player.currentTrack?.id === track.id && player.isPlaying) player.togglePlayback();
      else player.playTrack(track, list);
    },
    [player],
  );
  const submit = (event: FormEvent) => event.preventDefault();
  // The clear button goes away with the text: the focus stays in the search, not on the page.
  const clear = () => {
    setText('');
    searchField.current?.focus();
  };
  const searching = settled.trim() !== '';
  const common = { currentId, playing, onChoose: choose };

  return (
    <section className="discovery-view" aria-label="发现">
      <header className="discovery-hero">
        <p className="eyebrow">DISCOVER</p>
        <h2 className="page-title discovery-hero__title">
          今天，想听
          <br />
          <span className="text-accent">什么？</span>
        </h2>
        <form className="discovery-search" role="search" onSubmit={submit}>
          <label className="visually-hidden" htmlFor="discovery-search-input">搜索发现内容</label>
          <Icon name="search" size={18} />
          <input
            id="discovery-search-input"
            ref={searchField}
            className="input discovery-search__input"
            type="search"
            value={text}
            placeholder="搜索曲目、艺术家或专辑"
            onChange={(e) => setText(e.target.value)}
          />
          {text !== '' && (
            <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="清除搜索" title="清除搜索" onClick={clear}>
              <Icon name="close" size={16} />
            </button>
          )}
          <button type="submit" className="btn btn--primary btn--compact">搜索</button>
        </form>
      </header>

      {searching && <DiscoverySection title={`“${settled.trim()}”的搜索结果`} tracks={results} shown={SHOWN} {...common} />}

      {data ? (
        <>
          <DiscoverySection title="猜你喜欢" description="根据你收藏、歌单和真实聆听记录整理。" tracks={data.for_you} shown={SHOWN} {...common} />
          <DiscoverySection title="每日 30 首" description="今天的 30 首音乐，适合从第一首开始播放。" tracks={data.daily} shown={DAILY_SHOWN} {...common} />
          <DiscoverySection title="最近入库" description="按首次进入曲库的时间排序。" tracks={data.recently_added} shown={SHOWN} {...common} />
          <DiscoverySection title="排行榜" description="曲库中的热门选择。" ranked={data.hot_tracks} shown={SHOWN} {...common} />
          <DiscoverySection title="最近听歌推荐" description="从最近实际听过的音乐继续探索。" tracks={data.recent_recommendations} shown={SHOWN} {...common} />
        </>
      ) : error && !isFetching ? (
        <div className="error-box discovery-error" role="alert">
          <strong>发现内容加载失败</strong>
          <span>{describeError(error)}</span>
          <div>
            <button type="button" className="btn btn--compact" onClick={() => void refetch()}>重试</button>
          </div>
        </div>
      ) : isPending || isFetching ? (
        <div className="discovery-skeleton" role="status" aria-label="正在加载发现内容">
          {Array.from({ length: 5 }, (_, i) => <span key={i} className="skeleton discovery-skeleton__bar" />)}
        </div>
      ) : null}
    </section>
  );
}
