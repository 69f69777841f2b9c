// The report's ranked list of most played tracks.
import type { RankedTrack, Track } from '../../api';
import { CoverTile } from '../shared/CoverTile';
import { formatDuration } from '../shared/format';
import { trackArtist, trackTitle } from '../shared/labels';

const MEDALS = ['🥇 1', '🥈 2', '🥉 3'];

export function TopTracks({ entries, currentId, onPlay }: { entries: readonly RankedTrack[]; currentId: string | null; onPlay(track: Track): void }) {
  if (entries.length === 0) return <p className="muted">还没有足够的播放记录，开始听歌后会生成热门榜。</p>;
  return (
    <ol className="report-top">
      {entries.map((entry, i) => {
        const title = trackTitle(entry.track);
        const top = i < 3 ? ` is-top-${i + 1}` : '';
        return (
          <li key={`${i}:${entry.track.id}`} className={`report-top__row${top}${entry.track.id === currentId ? ' is-current' : ''}`}>
            <button type="button" className="report-top__button" onClick={() => onPlay(entry.track)} aria-label={`播放《${title}》，第 ${i + 1} 名`}>
              <span className="report-top__rank tabular" aria-hidden="true">{i < 3 ? MEDALS[i] : i + 1}</span>
              <CoverTile track={entry.track} size="small" />
              <span className="report-top__text">
                <span className="report-top__title truncate">{title}</span>
                <span className="report-top__artist truncate muted">{trackArtist(entry.track)}</span>
              </span>
              <span className="report-top__count tabular">
                {entry.play_count} 次
                <span className="muted"> · {formatDuration(entry.listened_ms / 1000)}</span>
              </span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
