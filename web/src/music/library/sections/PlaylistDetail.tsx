// One playlist: its tracks in playlist order, playing, exporting and deleting it.
import { useMemo, useState } from 'react';
import { type PlaylistSummary, collections, exportPlaylist } from '../../collections';
import { useFrameServices } from '../../../frame/FrameContext';
import { Icon } from '../../../frame/Icon';
import type { NoticeTone } from '../../../frame/types';
import type { PlayContext } from '../browser/useLibraryActions';
import type { LibraryPlayer } from '../player';
import { TrackTable } from '../table/TrackTable';
import type { Track } from '../types';
import { playlistTracks } from './caches';
import { sections } from './sectionState';
import { EmptySection, SectionHeader } from './SectionHeader';
import { useResolvedTracks } from './useResolvedTracks';
import { useTrackActions } from './useTrackActions';

interface Props {
  playlist: PlaylistSummary;
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
  known: readonly Track[];
  pending: React.ReactNode;
}

export function PlaylistDetail({ playlist, player, notify, known, pending }: Props) {
  const { api } = useFrameServices();
  const ids = playlist.trackIds;
  const { tracks } = useResolvedTracks(ids, player?.resolveTracksByIds, known, playlistTracks);
  const context = useMemo<PlayContext>(() => ({ kind: 'ids', load: async () => [...ids] }), [ids]);
  const actions = useTrackActions(player, notify, context);
  const [exporting, setExporting] = useState(false);

  const playAll = async () => {
    const first = ids[0];
    if (!first || !player) return;
    const track = tracks.find((t) => t.id === first) ?? (await player.resolveTracksByIds?.([first]))?.[0];
    if (track) player.playTrack(track, [...ids]);
  };
  const remove = () => {
    collections.deletePlaylist(playlist.id);
    sections.selectPlaylist(null);
  };
  const save = async (format: 'm3u' | 'json') => {
    setExporting(true);
    await exportPlaylist(api, playlist.id, playlist.name, format);
    setExporting(false);
  };
  const noTracks = tracks.length === 0;

  return (
    <section className="library-section card" aria-labelledby="library-playlist-title">
      <button type="button" className="btn btn--ghost btn--compact section-back" onClick={() => sections.selectPlaylist(null)}>
        <Icon name="arrowLeft" size={16} />
        返回歌单
      </button>
      <SectionHeader id="library-playlist-title" eyebrow="歌单详情" title={playlist.name} description="曲目顺序会作为播放队列顺序。" count={`${ids.length} 首曲目`}>
        <button type="button" className="btn btn--primary btn--compact" disabled={ids.length === 0 || !player} onClick={() => void playAll()}>
          播放歌单
        </button>
        <button type="button" className="btn btn--compact" disabled={noTracks || exporting} onClick={() => void save('m3u')}>
          导出 M3U
        </button>
        <button type="button" className="btn btn--compact" disabled={noTracks || exporting} onClick={() => void save('json')}>
          导出 JSON
        </button>
        <button type="button" className="btn btn--danger btn--compact" onClick={remove}>
          删除歌单
        </button>
      </SectionHeader>
      {pending}
      {ids.length === 0 ? (
        <EmptySection title="歌单还是空的" text="从曲目操作菜单中选择“添加到歌单”。" />
      ) : (
        <TrackTable tracks={tracks} actions={actions} currentTrackId={player?.currentTrack?.id ?? null} isPlaying={player?.isPlaying ?? false} label={playlist.name} />
      )}
    </section>
  );
}
