// A titled grid of discovery tiles; the whole list is the queue of whatever is chosen from it.
import { useId } from 'react';
import type { RankedTrack, Track } from '../../api';
import { TrackTile } from './TrackTile';

export const EMPTY_SECTION_TEXT = '暂无可展示的曲目，播放更多音乐后会逐步丰富。';
export const EMPTY_RANKING_TEXT = '暂无热门排行，开始听歌后会逐步生成。';

interface SectionProps {
  title: string;
  description?: string;
  /** Either plain tracks or ranked entries. */
  tracks?: readonly Track[];
  ranked?: readonly RankedTrack[];
  shown: number;
  currentId: string | null;
  playing: boolean;
  onChoose(track: Track, list: readonly Track[]): void;
}

export function DiscoverySection({ title, description, tracks, ranked, shown, currentId, playing, onChoose }: SectionProps) {
  const headingId = useId();
  const list = ranked ? ranked.map((r) => r.track) : (tracks ?? []);
  const choose = (track: Track) => onChoose(track, list);
  return (
    <section className="discovery-section" aria-labelledby={headingId}>
      <header className="discovery-section__header">
        <div>
          <h3 id={headingId} className="section-title">{title}</h3>
          {description && <p className="muted discovery-section__description">{description}</p>}
        </div>
        <span className="badge">{list.length} 首</span>
      </header>
      {list.length === 0 ? (
        <p className="muted discovery-section__empty">{ranked ? EMPTY_RANKING_TEXT : EMPTY_SECTION_TEXT}</p>
      ) : (
        <ul className={`discovery-grid${ranked ? ' discovery-grid--ranked' : ''}`}>
          {ranked
            ? ranked.slice(0, shown).map((entry, i) => (
                <TrackTile
                  key={`${i}:${entry.track.id}`}
                  track={entry.track}
                  rank={i + 1}
                  playCount={entry.play_count}
                  current={entry.track.id === currentId}
                  playing={playing}
                  onChoose={choose}
                />
              ))
            : list.slice(0, shown).map((track, i) => (
                <TrackTile key={`${i}:${track.id}`} track={track} current={track.id === currentId} playing={playing} onChoose={choose} />
              ))}
        </ul>
      )}
    </section>
  );
}
