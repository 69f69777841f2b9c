// One memoised row of the track table; re-renders only when its own inputs change.
import { memo } from 'react';
import { Icon } from '../../../frame/Icon';
import { formatBytes, padNumber } from '../../shared/format';
import { trackAlbum, trackArtist, trackFormat, trackGenre } from '../../shared/labels';
import { CoverTile } from '../../shared/CoverTile';
import { MetadataStatusBadge } from '../metadata/MetadataStatusBadge';
import type { Track } from '../types';

export type RowCommand = 'play' | 'favorite' | 'lyrics' | 'scrape' | 'menu';

export interface RowFeatures {
  favorite: boolean;
  lyrics: boolean;
  scrape: boolean;
  menu: boolean;
}

interface TrackRowProps {
  track: Track;
  index: number;
  current: boolean;
  playing: boolean;
  favorite: boolean;
  /** Show the cover's placeholder for now (a new list's first paint). */
  deferCover?: boolean;
  features: RowFeatures;
  menuOpen: boolean;
  onCommand(command: RowCommand, index: number, target: HTMLElement): void;
}

export const TrackRow = memo(function TrackRow({ track, index, current, playing, favorite, deferCover = false, features, menuOpen, onCommand }: TrackRowProps) {
  const title = track.title;
  const pauses = current && playing;
  return (
    <tr className={current ? 'track-row is-current' : 'track-row'} role="row" aria-rowindex={index + 2} data-track-id={track.id}>
      <td role="cell" className="track-row__index">
        <button
          type="button"
          className="track-row__play"
          aria-label={`${pauses ? '暂停' : '播放'} ${title}`}
          onClick={(e) => onCommand('play', index, e.currentTarget)}
        >
          <span className="track-row__number">{padNumber(index + 1)}</span>
          <span className="track-row__play-icon" aria-hidden="true">
            <Icon name={pauses ? 'pause' : 'play'} size={18} />
          </span>
        </button>
      </td>
      <td role="cell" className="track-row__main">
        <CoverTile track={track} size="small" deferImage={deferCover} />
        <span className="track-row__text">
          <strong title={title}>{title}</strong>
          <span>{trackArtist(track)}</span>
        </span>
      </td>
      <td role="cell" className="track-row__album">
        <span title={trackAlbum(track)}>{trackAlbum(track)}</span>
        <small>{trackGenre(track)}</small>
      </td>
      <td role="cell" className="track-row__file">
        <span>{trackFormat(track)}</span>
        <small>{formatBytes(track.size_bytes)}</small>
      </td>
      <td role="cell" className="track-row__meta">
        <MetadataStatusBadge track={track} />
      </td>
      <td role="cell" className="track-row__actions">
        {features.favorite && (
          <button
            type="button"
            className={favorite ? 'icon-button is-active' : 'icon-button'}
            aria-label={`${favorite ? '取消收藏' : '收藏'} ${title}`}
            aria-pressed={favorite}
            title={favorite ? '取消收藏' : '收藏'}
            onClick={(e) => onCommand('favorite', index, e.currentTarget)}
          >
            <Icon name={favorite ? 'heartFilled' : 'heart'} size={18} />
          </button>
        )}
        {features.lyrics && (
          <button type="button" className="icon-button" aria-label={`查看 ${title} 的歌词`} title="歌词" onClick={(e) => onCommand('lyrics', index, e.currentTarget)}>
            <Icon name="lyrics" size={18} />
          </button>
        )}
        {features.scrape && (
          <button type="button" className="icon-button" aria-label={`刮削 ${title} 的元数据`} title="刮削元数据" onClick={(e) => onCommand('scrape', index, e.currentTarget)}>
            <Icon name="wand" size={18} />
          </button>
        )}
        {features.menu && (
          <button
            type="button"
            className="icon-button"
            aria-label={`打开 ${title} 的操作菜单`}
            title="更多操作"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={(e) => onCommand('menu', index, e.currentTarget)}
          >
            <Icon name="more" size={18} />
          </button>
        )}
      </td>
    </tr>
  );
});
