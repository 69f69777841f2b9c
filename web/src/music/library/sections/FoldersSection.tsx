// "按目录浏览": the music libraries, then a library's mounts, then its folders and their tracks.
import { useQuery } from '@tanstack/react-query';
import { useEffect, useMemo, useState } from 'react';
import { type ApiClient, describeError, type FolderListing, type Library, queryKeys } from '../../../api';
import { useFrameServices } from '../../../frame/FrameContext';
import { Icon } from '../../../frame/Icon';
import type { NoticeTone } from '../../../frame/types';
import type { PlayContext } from '../browser/useLibraryActions';
import type { LibraryPlayer } from '../player';
import { TrackTable } from '../table/TrackTable';
import type { Track } from '../types';
import { type FolderPosition, sections, useSectionState } from './sectionState';
import { EmptySection, SectionError, SectionHeader } from './SectionHeader';
import { useTrackActions } from './useTrackActions';

/** IDs per by-ID request when a folder's tracks are fetched, one request after another. */
export const FOLDER_ID_SLICE = 200;
const LISTING_LIMIT = 100;

interface Props {
  libraries: readonly Library[];
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
}

export function FoldersSection({ libraries, player, notify }: Props) {
  const position = useSectionState((s) => s.folder);
  const library = position.libraryId ? libraries.find((l) => l.id === position.libraryId) : undefined;
  return (
    <section className="library-section card" aria-labelledby="library-folders-title">
      {library ? (
        <FolderView library={library} position={position} player={player} notify={notify} />
      ) : (
        <>
          <SectionHeader id="library-folders-title" eyebrow="FOLDERS" title="按目录浏览" description="按目录浏览以曲库为第一层，进入曲库后可逐层浏览挂载目录与文件夹。" count={`${libraries.length} 个曲库`} />
          {libraries.length === 0 ? (
            <EmptySection title="还没有曲库" text="在音乐管理中创建曲库并挂载音乐目录后，可在这里按目录浏览。" />
          ) : (
            <ul className="collection-grid" aria-label="曲库列表">
              {libraries.map((l) => (
                <li key={l.id}>
                  <button type="button" className="folder-card card card--interactive" onClick={() => sections.setFolder({ libraryId: l.id, path: '' })}>
                    <Icon name="library" size={22} />
                    <span className="collection-card__text">
                      <strong className="truncate">{l.name}</strong>
                      <small className="muted">{`${l.track_count} 首曲目 · ${l.directories.length} 个挂载目录`}</small>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </>
      )}
    </section>
  );
}

/** A folder's tracks in the listing's ID order, fetched slice after slice. */
async function folderTracks(api: ApiClient, ids: readonly string[], signal: AbortSignal): Promise<Track[]> {
  const found = new Map<string, Track>();
  for (let i = 0; i < ids.length; i += FOLDER_ID_SLICE) {
    signal.throwIfAborted();
    const answer = await api.listTracksByIds(ids.slice(i, i + FOLDER_ID_SLICE));
    for (const t of answer.tracks) found.set(t.id, t);
  }
  const out: Track[] = [];
  for (const id of ids) {
    const t = found.get(id);
    if (t) out.push(t);
  }
  return out;
}

function useFolderTracks(api: ApiClient, libraryId: string, listing: FolderListing | undefined, requestedMount: number | undefined): Track[] | null {
  const [tracks, setTracks] = useState<Track[] | null>(null);
  useEffect(() => {
    setTracks(null);
    if (!listing || listing.level === 'mounts' && listing.mounts.length > 0) return;
    const controller = new AbortController();
    void (async () => {
      try {
        const ids = listing.track_ids.length > 0
          ? listing.track_ids
          : await api.browseLibraryTrackIds({ libraryId, mount: listing.mount_id ?? requestedMount, path: listing.path, signal: controller.signal });
        const list = await folderTracks(api, ids, controller.signal);
        if (!controller.signal.aborted) setTracks(list);
      } catch {
        // the listing's own tracks stay shown
      }
    })();
    return () => controller.abort();
  }, [api, libraryId, listing, requestedMount]);
  return tracks;
}

interface ViewProps {
  library: Library;
  position: FolderPosition;
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
}

function FolderView({ library, position, player, notify }: ViewProps) {
  const { api } = useFrameServices();
  const mount = position.mount;
  const query = useQuery({
    queryKey: queryKeys.folderListing(library.id, mount ?? null, position.path),
    queryFn: ({ signal }) => api.browseLibrary({ libraryId: library.id, mount, path: position.path, limit: LISTING_LIMIT, offset: 0, signal }),
  });
  const listing = query.data;
  const resolved = useFolderTracks(api, library.id, listing, mount);
  const tracks = useMemo(() => resolved ?? listing?.tracks ?? [], [resolved, listing]);
  const context = useMemo<PlayContext>(() => ({ kind: 'list', tracks }), [tracks]);
  const actions = useTrackActions(player, notify, context);
  const showMounts = listing?.level === 'mounts' && listing.mounts.length > 0;

  const go = (next: Partial<FolderPosition>) => sections.setFolder({ libraryId: library.id, path: '', ...next });
  const enter = (name: string) => {
    sections.setFolder({ libraryId: library.id, mount: listing?.mount_id ?? mount, path: listing?.path ? `${listing.path}/${name}` : name });
  };
  const crumbs = listing
    ? listing.breadcrumb.length > 0
      ? listing.breadcrumb
      : [{ label: library.name, path: '' }, ...(listing.mount_name ? [{ label: listing.mount_name, mount_id: listing.mount_id, path: '' }] : [])]
    : [];

  const description = query.isPending ? '正在加载目录…' : query.isError ? '目录加载失败，请重试。' : showMounts ? '该曲库挂载了多个音乐目录，请选择要浏览的目录。' : '逐层浏览文件夹，点击曲目即可播放。';

  return (
    <>
      <button type="button" className="btn btn--ghost btn--compact section-back" onClick={() => sections.setFolder({ libraryId: null, path: '' })}>
        <Icon name="arrowLeft" size={16} />
        返回曲库
      </button>
      <SectionHeader id="library-folders-title" eyebrow="FOLDERS" title={library.name} description={description} count={showMounts ? `${listing!.mounts.length} 个挂载目录` : `${listing?.total ?? 0} 首`} />
      {query.isError ? (
        <SectionError title="目录加载失败" message={describeError(query.error)} onRetry={() => void query.refetch()} />
      ) : query.isPending ? (
        <p className="muted" role="status">正在加载目录…</p>
      ) : showMounts ? (
        <ul className="collection-grid" aria-label="挂载目录">
          {listing!.mounts.map((m) => (
            <li key={m.id}>
              <button type="button" className="folder-card card card--interactive" onClick={() => go({ mount: m.id })}>
                <Icon name="folder" size={22} />
                <span className="collection-card__text">
                  <strong className="truncate">{m.name}</strong>
                  <small className="muted truncate">{m.path}</small>
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <>
          <nav className="folder-crumbs" aria-label="目录位置">
            <ol>
              <li>
                <button type="button" className="chip" onClick={() => sections.setFolder({ libraryId: null, path: '' })}>
                  曲库
                </button>
              </li>
              {crumbs.map((c, i) => {
                const last = i === crumbs.length - 1;
                return (
                  <li key={`${i}:${c.label}`}>
                    <button type="button" className="chip" disabled={last} aria-current={last ? 'location' : undefined} onClick={() => go({ mount: c.mount_id, path: c.path })}>
                      {c.label}
                    </button>
                  </li>
                );
              })}
            </ol>
          </nav>
          {listing!.directories.length === 0 && tracks.length === 0 ? (
            <EmptySection title="该目录下没有内容" text="这个目录下没有子目录或曲目。" />
          ) : null}
          {listing!.directories.length > 0 ? (
            <ul className="collection-grid" aria-label="子目录">
              {listing!.directories.map((name) => (
                <li key={name}>
                  <button type="button" className="folder-card card card--interactive" onClick={() => enter(name)}>
                    <FolderArt url={listing!.directory_artwork_urls[name]} />
                    <span className="collection-card__text">
                      <strong className="truncate" title={name}>{name}</strong>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
          {tracks.length > 0 ? (
            <TrackTable tracks={tracks} actions={actions} currentTrackId={player?.currentTrack?.id ?? null} isPlaying={player?.isPlaying ?? false} label="目录曲目" />
          ) : null}
        </>
      )}
    </>
  );
}

function FolderArt({ url }: { url: string | undefined }) {
  const [failed, setFailed] = useState(false);
  if (!url || failed) return <Icon name="folder" size={22} />;
  return <img className="folder-card__art" src={url} alt="" loading="lazy" onError={() => setFailed(true)} />;
}
