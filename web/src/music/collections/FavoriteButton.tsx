// The heart for one track, wherever a track is shown on its own (player bar, full player).
import { Icon } from '../../frame/Icon';
import { useIsFavorite } from './hooks';
import { collections } from './store';
import './collections.css';

interface Props {
  track: { id: string; title: string } | null;
  className?: string;
  size?: number;
}

export function FavoriteButton({ track, className = 'icon-btn icon-btn--ghost', size = 20 }: Props) {
  const favorite = useIsFavorite(track?.id);
  const label = favorite ? '取消收藏' : '收藏';
  return (
    <button
      type="button"
      className={`${className} favorite-button${favorite ? ' is-active' : ''}`}
      aria-label={track ? `${label} ${track.title}` : label}
      aria-pressed={favorite}
      title={label}
      disabled={!track}
      onClick={() => track && collections.toggleFavorite(track)}
    >
      <Icon name={favorite ? 'heartFilled' : 'heart'} size={size} />
    </button>
  );
}

/** For the player bar: a smaller heart. */
export function BarFavoriteButton({ track }: { track: Props['track'] }) {
  return <FavoriteButton track={track} className="icon-btn icon-btn--ghost icon-btn--small" size={18} />;
}
