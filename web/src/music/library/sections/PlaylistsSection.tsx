// "歌单": the new-playlist form and the playlist cards; a chosen card opens its detail.
import { type FormEvent, useState } from 'react';
import { type PlaylistSummary, collections, usePlaylists } from '../../collections';
import { useFrameServices } from '../../../frame/FrameContext';
import type { NoticeTone } from '../../../frame/types';
import { CoverTile } from '../../shared/CoverTile';
import type { LibraryPlayer } from '../player';
import type { Track } from '../types';
import { playlistTracks } from './caches';
import { PlaylistDetail } from './PlaylistDetail';
import { useSectionState, sections } from './sectionState';
import { EmptySection, SectionHeader } from './SectionHeader';

interface Props {
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
  known: readonly Track[];
  pending: React.ReactNode;
}

export function PlaylistsSection({ player, notify, known, pending }: Props) {
  const playlists = usePlaylists();
  const selected = useSectionState((s) => s.playlist);
  const open = selected ? playlists.find((p) => p.id === collections.currentPlaylistId(selected)) : undefined;
  if (open) return <PlaylistDetail playlist={open} player={player} notify={notify} known={known} pending={pending} />;
  return (
    <section className="library-section card" aria-labelledby="library-playlists-title">
      <SectionHeader
        id="library-playlists-title"
        eyebrow="PLAYLISTS"
        title="歌单"
        description="歌单会同步到当前账号，可从曲目操作菜单加入歌曲。"
        count={`${playlists.length} 个`}
      />
      {pending}
      <NewPlaylistForm />
      {playlists.length === 0 ? (
        <EmptySection title="创建你的第一张歌单" text="新建歌单后，在曲目操作菜单中即可添加音乐。" />
      ) : (
        <ul className="collection-grid" aria-label="歌单列表">
          {playlists.map((p) => (
            <li key={p.id}>
              <PlaylistCard playlist={p} known={known} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function NewPlaylistForm() {
  const { notify } = useFrameServices();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const trimmed = name.trim();
    if (!trimmed || busy) return;
    setBusy(true);
    const ok = await collections.createPlaylist(trimmed);
    setBusy(false);
    if (ok) {
      setName('');
      notify('已创建歌单', 'success');
    } else {
      notify('创建歌单失败，请检查服务端连接和登录状态后重试', 'error');
    }
  };
  return (
    <form className="new-playlist" aria-label="新建歌单" onSubmit={(e) => void submit(e)}>
      <label className="field new-playlist__field">
        <span className="visually-hidden">新歌单名称</span>
        <input className="input" value={name} placeholder="输入歌单名称" aria-label="新歌单名称" maxLength={200} onChange={(e) => setName(e.target.value)} />
      </label>
      <button type="submit" className="btn btn--primary" disabled={busy || name.trim() === ''}>
        新建歌单
      </button>
    </form>
  );
}

function firstKnown(ids: readonly string[], known: readonly Track[]): Track | null {
  for (const id of ids.slice(0, 50)) {
    const t = playlistTracks.get(id) ?? known.find((k) => k.id === id);
    if (t) return t;
  }
  return null;
}

function PlaylistCard({ playlist, known }: { playlist: PlaylistSummary; known: readonly Track[] }) {
  const cover = firstKnown(playlist.trackIds, known);
  return (
    <button type="button" className="collection-card card card--interactive" onClick={() => sections.selectPlaylist(playlist.id)}>
      <CoverTile track={cover} size="medium" />
      <span className="collection-card__text">
        <strong className="truncate">{playlist.name}</strong>
        <small className="muted">{playlist.trackIds.length} 首曲目</small>
      </span>
    </button>
  );
}
