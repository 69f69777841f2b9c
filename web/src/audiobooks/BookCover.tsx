// A book cover: the first candidate that loads (a series tries its other seasons), else the icon.
import { useEffect, useState } from 'react';
import { Icon } from '../frame/Icon';
import { useFrameServices } from '../frame/FrameContext';
import { useShelf } from './shelfState';

interface Props {
  bookIds: readonly string[];
  size: 128 | 256 | 1024;
  alt: string;
  className?: string;
}

export function BookCover({ bookIds, size, alt, className }: Props) {
  const { api } = useFrameServices();
  const refresh = useShelf((s) => s.refresh);
  const key = bookIds.join('\n');
  const [urls, setUrls] = useState<{ key: string; list: string[] } | null>(null);
  const [failed, setFailed] = useState(0);

  useEffect(() => {
    let live = true;
    setFailed(0);
    const ids = key ? key.split('\n') : [];
    void Promise.all(
      ids.map((id) =>
        api.audiobookCoverUrl(id, size).then(
          (u) => withVersion(u, refresh),
          () => null,
        ),
      ),
    ).then((list) => {
      if (!live) return;
      const ok = list.filter((u): u is string => u !== null);
      if (ok.length === 0 && ids.length > 0) console.warn('Audiobook cover candidates unavailable');
      setUrls({ key, list: ok });
    });
    return () => {
      live = false;
    };
  }, [api, key, size, refresh]);

  const list = urls?.key === key ? urls.list : [];
  const src = list[failed];
  return (
    <span className={`book-cover book-cover--${size}${className ? ` ${className}` : ''}`}>
      {src ? (
        <img key={src} src={src} alt={alt} loading="lazy" decoding="async" onError={() => setFailed((n) => n + 1)} />
      ) : (
        <span className="book-cover__icon" {...(alt ? { role: 'img', 'aria-label': alt } : { 'aria-hidden': true })}>
          <Icon name="library" size={size >= 1024 ? 48 : size >= 256 ? 32 : 20} />
        </span>
      )}
    </span>
  );
}

export function withVersion(url: string, v: number): string {
  return `${url}${url.includes('?') ? '&' : '?'}v=${v}`;
}
