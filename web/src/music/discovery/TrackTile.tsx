// One track of a discovery section: plays it with the section's list, or pauses it when it plays.
import { memo } from 'react';
import type { Track } from '../../api';
import { Icon } from '../../frame/Icon';
import { CoverTile } from '../shared/CoverTile';
import { trackAlbum, trackArtist, trackTitle } from '../shared/labels';

interface TrackTileProps {
  track: Track;
  current: boolean;
  playing: boolean;
  onChoose(track: Track): void;
  /** Ranked tiles show the rank and the play count instead of the album. */
  rank?: number;
  playCount?: number;
}

export const TrackTile = memo(function TrackTile({ track, current, playing, onChoose, rank, playCount }: TrackTileProps) {
  const title = trackTitle(track);
  const ranked = rank !== undefined;
  const action = current && playing ? '暂停' : '播放';
  return (
    <li className={`discovery-tile${ranked ? ' discovery-tile--ranked' : ''}${current ? ' is-current' : ''}`}>
      <button type="button" className="discovery-tile__button" onClick={() => onChoose(track)} aria-label={`${action}《${title}》`}>
        {ranked ? (
          <span className="discovery-tile__rank tabular" aria-hidden="true">{rank}</span>
        ) : (
          <span className="discovery-tile__cover">
            <CoverTile track={track} size="medium" />
            <span className="discovery-tile__play" aria-hidden="true">
              <Icon name={current && playing ? 'pause' : 'play'} size={18} />
            </span>
          </span>
        )}
        <span className="discovery-tile__text">
          <span className="discovery-tile__title truncate">{title}</span>
          <span className="discovery-tile__meta truncate">{trackArtist(track)}</span>
          <span className="discovery-tile__meta truncate">{ranked ? `${playCount ?? 0} 次播放` : trackAlbum(track)}</span>
        </span>
        {ranked && (
          <span className="discovery-tile__state" aria-hidden="true">
            <Icon name={current && playing ? 'pause' : 'play'} size={16} />
          </span>
        )}
      </button>
    </li>
  );
});
