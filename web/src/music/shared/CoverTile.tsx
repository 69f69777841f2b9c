// Square track cover: the image when there is one, else initials over a gradient.
import { createContext, memo, useContext, useState, type CSSProperties } from 'react';
import { Icon } from '../../frame/Icon';
import type { Track } from '../../api';
import { coverGradient, coverInitials, coverWithoutSize } from './cover';
import './CoverTile.css';

/** Set by a list to hold back its cover images while it scrolls (per tile: `deferImage`). */
export const CoverDeferral = createContext(false);

export type CoverSize = 'small' | 'medium' | 'large';

interface CoverTileProps {
  track?: Pick<Track, 'id' | 'title' | 'file_name' | 'artwork_url'> | null;
  size?: CoverSize;
  className?: string;
  /** While the list scrolls, show the placeholder instead of loading images. */
  deferImage?: boolean;
}

export const CoverTile = memo(function CoverTile({ track, size = 'small', className, deferImage = false }: CoverTileProps) {
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const deferredByList = useContext(CoverDeferral);
  const classes = `album-art album-art--${size}${className ? ` ${className}` : ''}`;
  if (!track) {
    return (
      <span className={classes} aria-hidden="true">
        <Icon name="music" size={size === 'large' ? 38 : 20} />
      </span>
    );
  }
  const style = { '--cover-background': coverGradient(track) } as CSSProperties;
  const address = track.artwork_url ? (size === 'large' ? coverWithoutSize(track.artwork_url) : track.artwork_url) : '';
  const showImage = address !== '' && !deferImage && !deferredByList;
  const failed = showImage && failedUrl === address;
  return (
    <span className={classes} style={style}>
      {showImage ? (
        <>
          {/* loading comes before src: the browser decides on lazy loading when src is set. */}
          <img
            key={address}
            loading="lazy"
            decoding="async"
            src={address}
            alt={`${track.title} 封面`}
            hidden={failed}
            onError={() => setFailedUrl(address)}
          />
          {failed && (
            <span className="album-art__fallback" role="img" aria-label="封面加载失败">
              <Icon name="music" size={size === 'large' ? 38 : 20} />
            </span>
          )}
        </>
      ) : (
        <span className="album-art__initials" aria-hidden="true">
          {coverInitials(track)}
        </span>
      )}
    </span>
  );
});
