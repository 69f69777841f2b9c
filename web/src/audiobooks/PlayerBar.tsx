// The audiobook player bar, on every audiobook view but the full player while a book is loaded.
import { useFrameServices } from '../frame/FrameContext';
import { Icon } from '../frame/Icon';
import { useAudiobook } from './AudiobookPlayerProvider';
import { BookCover } from './BookCover';
import { useBookmarks } from './bookmarks';
import { useShelf } from './shelfState';
import { ChapterSlider } from './ChapterSlider';
import { BookTransport, SpeedSelect, VolumeControls } from './Transport';

export function AudiobookPlayerBar() {
  const { setAudiobookView } = useFrameServices();
  const detail = useAudiobook((s) => s.detail);
  const chapter = useAudiobook((s) => s.chapter);
  const marks = useBookmarks(detail?.book.id ?? null);
  const opening = useShelf((s) => s.playerOpening);
  if (!detail || opening) return null;
  const open = () => setAudiobookView('player');
  return (
    <div className="player-dock glass audiobook-player-bar" role="region" aria-label="有声书播放器">
      <button type="button" className="audiobook-player-bar__book" onClick={open} aria-label={`${detail.book.title}，打开完整播放器`}>
        <BookCover bookIds={[detail.book.id]} size={128} alt="" />
        <span className="audiobook-player-bar__text">
          <strong className="truncate">{detail.book.title}</strong>
          <span className="truncate muted">{chapter?.chapter_title || chapter?.track.title || ''}</span>
        </span>
      </button>
      <div className="audiobook-player-bar__center">
        <BookTransport />
        <ChapterSlider />
      </div>
      <div className="audiobook-player-bar__side">
        <SpeedSelect />
        <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="添加书签" title="添加书签" onClick={() => void marks.add()}>
          <Icon name="bookmark" size={18} />
        </button>
        <VolumeControls percent />
        <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="打开完整播放器" title="打开完整播放器" onClick={open}>
          <Icon name="chevron" size={18} />
        </button>
      </div>
    </div>
  );
}
