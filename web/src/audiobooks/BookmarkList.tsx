// The open book's bookmarks: a row per bookmark that jumps to it, with its delete button. The book
// page and the full player word the rows differently (`variant`).
import type { AudiobookBookmark } from '../api';
import { Icon } from '../frame/Icon';
import { clock } from './works';

interface Props {
  bookmarks: readonly AudiobookBookmark[];
  variant: 'page' | 'player';
  empty: string;
  onJump(mark: AudiobookBookmark): void;
  onRemove(mark: AudiobookBookmark): void;
}

export function BookmarkList({ bookmarks, variant, empty, onJump, onRemove }: Props) {
  if (bookmarks.length === 0) return <p className="muted">{empty}</p>;
  return (
    <ul className="bookmark-list">
      {bookmarks.map((m) => {
        const chapter = m.chapter_index >= 0 ? `第 ${m.chapter_index + 1} 章` : '未知章节';
        const title = m.chapter_title || '未命名章节';
        const at = clock(m.chapter_position_ms / 1000);
        return (
          <li key={m.id} className="bookmark-row">
            <button type="button" className="bookmark-row__jump" onClick={() => onJump(m)}>
              {variant === 'page' ? (
                <>
                  <strong>{chapter}</strong>
                  <span className="truncate">
                    {title} · {at}
                  </span>
                  {m.note ? <span className="muted truncate">{m.note}</span> : null}
                </>
              ) : (
                <>
                  <strong className="truncate">
                    {chapter} · {title}
                  </strong>
                  <span className="muted truncate">
                    {at}
                    {m.note ? ` · ${m.note}` : ''}
                  </span>
                </>
              )}
            </button>
            <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="删除书签" title="删除书签" onClick={() => onRemove(m)}>
              <Icon name="trash" size={16} />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
