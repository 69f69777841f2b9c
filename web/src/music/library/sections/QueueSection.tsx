// "播放队列": the player's queue as a windowed list; rows resolve by ID as they come into view.
import { memo, useEffect, useRef, useState } from 'react';
import { Icon } from '../../../frame/Icon';
import { CoverTile } from '../../shared/CoverTile';
import { padNumber } from '../../shared/format';
import { trackAlbum, trackArtist } from '../../shared/labels';
import { librarySignals } from '../browseStore';
import type { LibraryPlayer } from '../player';
import type { Track } from '../types';
import { queueTracks } from './caches';
import { EmptySection, SectionHeader } from './SectionHeader';
import { useRowWindow } from '../../shared/useRowWindow';

export const QUEUE_ROW_HEIGHT = 64;
const VISIBLE = 34;
const OVERSCAN = 8;

export function QueueSection({ player }: { player: LibraryPlayer | null }) {
  const ids = player?.queueIds ?? [];
  const listRef = useRef<HTMLOListElement>(null);
  const win = useRowWindow(listRef, ids.length, QUEUE_ROW_HEIGHT, VISIBLE, OVERSCAN);
  const [, setVersion] = useState(0);
  const resolve = player?.resolveTracksByIds;
  const visibleIds = ids.slice(win.start, win.end);
  const missingKey = visibleIds.filter((id) => !queueTracks.has(id)).join('\n');

  useEffect(() => {
    if (!resolve || missingKey === '') return;
    let cancelled = false;
    resolve(missingKey.split('\n'))
      .then((found) => {
        if (cancelled) return;
        for (const t of found) queueTracks.set(t.id, t);
        setVersion((v) => v + 1);
      })
      .catch(() => {
        // placeholders stay until a later scroll asks again
      });
    return () => {
      cancelled = true;
    };
  }, [missingKey, resolve]);

  const currentId = player?.currentTrack?.id ?? null;
  return (
    <section className="library-section card" aria-labelledby="library-queue-title">
      <SectionHeader
        id="library-queue-title"
        eyebrow="QUEUE"
        title="播放队列"
        description="当前播放队列中的歌曲会依次播放，可随时调整顺序或移除。"
        count={`${ids.length} 首`}
      >
        <button type="button" className="btn btn--compact" disabled={ids.length === 0 || !player?.clearQueue} onClick={() => player?.clearQueue?.()}>
          清空队列
        </button>
      </SectionHeader>
      {ids.length === 0 ? (
        <EmptySection title="播放队列为空" text="从曲目操作菜单选择加入播放队列，或直接播放一组曲目。" />
      ) : (
        <ol ref={listRef} className="queue-list" aria-label="播放队列" style={{ paddingTop: win.before, paddingBottom: win.after }}>
          {visibleIds.map((id, i) => {
            const index = win.start + i;
            return (
              <QueueRow
                key={`${index}:${id}`}
                id={id}
                index={index}
                track={queueTracks.get(id) ?? null}
                current={id === currentId}
                onPlay={player?.playQueueIndex}
                onLyrics={player?.openLyrics}
              />
            );
          })}
        </ol>
      )}
    </section>
  );
}

interface RowProps {
  id: string;
  index: number;
  track: Track | null;
  current: boolean;
  onPlay?(index: number): void;
  onLyrics?(track: Track): void;
}

const QueueRow = memo(function QueueRow({ id, index, track, current, onPlay, onLyrics }: RowProps) {
  const title = track?.title ?? '加载中…';
  return (
    <li className={current ? 'queue-row is-current' : 'queue-row'} data-track-id={id}>
      <button type="button" className="queue-row__play" aria-label={`播放第 ${index + 1} 首 ${track?.title ?? id}`} onClick={() => onPlay?.(index)}>
        <span className="queue-row__index tabular">{padNumber(index + 1)}</span>
        <CoverTile track={track} size="small" deferImage={!track} />
        <span className="queue-row__text">
          <strong className="truncate">{title}</strong>
          <small className="truncate muted">{track ? `${trackArtist(track)} · ${trackAlbum(track)}` : id}</small>
        </span>
      </button>
      <button type="button" className="icon-button" aria-label={`查看 ${title} 的歌词`} title="歌词" disabled={!track || !onLyrics} onClick={() => track && onLyrics?.(track)}>
        <Icon name="lyrics" size={18} />
      </button>
      <button type="button" className="icon-button" aria-label={`刮削 ${title} 的元数据`} title="刮削元数据" disabled={!track} onClick={() => track && librarySignals.openScrape(track)}>
        <Icon name="wand" size={18} />
      </button>
    </li>
  );
});
