// "我的收藏": every favourite in list order, also those not on the loaded page.
import { useMemo } from 'react';
import { useFavoriteIds } from '../../collections';
import type { NoticeTone } from '../../../frame/types';
import type { PlayContext } from '../browser/useLibraryActions';
import type { LibraryPlayer } from '../player';
import { TrackTable } from '../table/TrackTable';
import type { Track } from '../types';
import { playlistTracks } from './caches';
import { EmptySection, SectionHeader } from './SectionHeader';
import { useResolvedTracks } from './useResolvedTracks';
import { useTrackActions } from './useTrackActions';

interface Props {
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
  known: readonly Track[];
  pending: React.ReactNode;
}

export function FavoritesSection({ player, notify, known, pending }: Props) {
  const ids = useFavoriteIds();
  const { tracks } = useResolvedTracks(ids, player?.resolveTracksByIds, known, playlistTracks);
  const context = useMemo<PlayContext>(() => ({ kind: 'ids', load: async () => [...ids] }), [ids]);
  const actions = useTrackActions(player, notify, context);
  const playAll = () => {
    const first = tracks[0];
    if (first) player?.playTrack(first, [...ids]);
  };
  return (
    <section className="library-section card" aria-labelledby="library-favorites-title">
      <SectionHeader
        id="library-favorites-title"
        eyebrow="FAVORITES"
        title="我的收藏"
        description="收藏会同步到当前账号；离线时会安全保存在本机并在恢复连接后重试。"
        count={`${ids.length} 首`}
      >
        <button type="button" className="btn btn--primary btn--compact" disabled={tracks.length === 0 || !player} onClick={playAll}>
          播放全部
        </button>
      </SectionHeader>
      {pending}
      {ids.length === 0 ? (
        <EmptySection title="还没有收藏" text="在曲目右侧点亮爱心，把常听的音乐收进这里。" />
      ) : (
        <TrackTable
          tracks={tracks}
          actions={actions}
          currentTrackId={player?.currentTrack?.id ?? null}
          isPlaying={player?.isPlaying ?? false}
          label="我的收藏"
        />
      )}
    </section>
  );
}
