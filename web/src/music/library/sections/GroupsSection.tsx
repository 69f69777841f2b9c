// "专辑" and "艺术家": the catalogue of the current library and search, grouped into cards; a card
// opens the group's tracks.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { describeError } from '../../../api';
import { useFrameServices } from '../../../frame/FrameContext';
import { Icon } from '../../../frame/Icon';
import type { NoticeTone } from '../../../frame/types';
import { CoverTile } from '../../shared/CoverTile';
import type { PlayContext } from '../browser/useLibraryActions';
import { browseScope } from '../browser/useTrackPage';
import type { LibraryPlayer } from '../player';
import type { SortKey } from '../sort';
import { TrackTable } from '../table/TrackTable';
import type { Track } from '../types';
import { catalogueQuery, type GroupKind, groupTracksAsync, type TrackGroup } from './catalogue';
import { sections, useSectionState } from './sectionState';
import { EmptySection, SectionError, SectionHeader, SectionSkeleton } from './SectionHeader';
import { useTrackActions } from './useTrackActions';
import { useColumns, useRowWindow } from '../../shared/useRowWindow';

interface Props {
  kind: GroupKind;
  libraryId: string;
  search: string;
  sort: SortKey;
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
}

const TEXT = {
  albums: { kind: '专辑', unit: '张', which: '张专辑', eyebrow: 'ALBUMS' },
  artists: { kind: '艺术家', unit: '位', which: '位艺术家', eyebrow: 'ARTISTS' },
} as const;

export function GroupsSection({ kind, libraryId, search, sort, player, notify }: Props) {
  const { api } = useFrameServices();
  const client = useQueryClient();
  const scope = useMemo(() => browseScope(libraryId, search, sort), [libraryId, search, sort]);
  const query = useQuery(catalogueQuery(api, client, scope));
  const grouped = useGroups(query.data, kind);
  const groups = grouped ?? NO_GROUPS;
  const pending = query.isPending || (query.data !== undefined && grouped === null);
  const selected = useSectionState((s) => (kind === 'albums' ? s.album : s.artist));
  const select = kind === 'albums' ? sections.selectAlbum : sections.selectArtist;
  const t = TEXT[kind];

  if (selected !== null) {
    const group = groups.find((g) => g.name === selected) ?? { name: selected, tracks: [] };
    return <GroupDetail kind={kind} group={group} loading={pending} player={player} notify={notify} onBack={() => select(null)} />;
  }

  let body: React.ReactNode;
  if (pending) body = <SectionSkeleton label={`正在加载${t.kind}`} />;
  else if (query.isError && groups.length === 0) body = <SectionError title={`${t.kind}加载失败`} message={describeError(query.error)} onRetry={() => void query.refetch()} />;
  else if (groups.length === 0) body = <EmptySection title={`暂时没有${t.kind}信息`} text="刷新曲库或补充曲目元数据后，会在这里显示。" />;
  else body = <GroupGrid groups={groups} kind={kind} onOpen={select} />;

  const description = pending
    ? `正在读取当前曲库范围内的全部${t.kind}信息。`
    : query.isError
      ? `按${t.kind}整理曲库时出错。`
      : `按${t.kind}整理曲库，点击即可查看基础详情和曲目列表。`;

  return (
    <section className="library-section card" aria-labelledby={`library-${kind}-title`} aria-busy={query.isFetching}>
      <SectionHeader id={`library-${kind}-title`} eyebrow={t.eyebrow} title={t.kind} description={description} count={`${groups.length} ${t.unit}`} />
      {body}
    </section>
  );
}

const NO_GROUPS: TrackGroup[] = [];

/** The catalogue's groups, worked out off the page's thread; null while that runs. */
function useGroups(tracks: Track[] | undefined, kind: GroupKind): TrackGroup[] | null {
  const [done, setDone] = useState<{ tracks: Track[]; kind: GroupKind; groups: TrackGroup[] } | null>(null);
  useEffect(() => {
    if (!tracks) return;
    let cancelled = false;
    void groupTracksAsync(tracks, kind).then((groups) => {
      if (!cancelled) setDone({ tracks, kind, groups });
    });
    return () => {
      cancelled = true;
    };
  }, [tracks, kind]);
  if (!tracks) return NO_GROUPS;
  return done && done.tracks === tracks && done.kind === kind ? done.groups : null;
}

const CARD_ROW = 84;
const CARD_MIN_WIDTH = 240;

function GroupGrid({ groups, kind, onOpen }: { groups: readonly TrackGroup[]; kind: GroupKind; onOpen(name: string): void }) {
  const ref = useRef<HTMLUListElement>(null);
  const columns = useColumns(ref, CARD_MIN_WIDTH);
  const rows = Math.ceil(groups.length / columns);
  const win = useRowWindow(ref, rows, CARD_ROW, 20, 4);
  const shown = groups.slice(win.start * columns, win.end * columns);
  return (
    <ul
      ref={ref}
      className="group-grid"
      aria-label={kind === 'albums' ? '专辑列表' : '艺术家列表'}
      style={{ paddingTop: win.before, paddingBottom: win.after, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
    >
      {shown.map((g) => (
        <li key={g.name}>
          <button type="button" className="group-card card card--interactive" onClick={() => onOpen(g.name)}>
            <CoverTile track={g.tracks[0]} size="small" />
            <span className="group-card__text">
              <strong className="truncate" title={g.name}>{g.name}</strong>
              <small className="muted">{g.tracks.length} 首曲目</small>
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}

interface DetailProps {
  kind: GroupKind;
  group: TrackGroup;
  loading: boolean;
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
  onBack(): void;
}

function GroupDetail({ kind, group, loading, player, notify, onBack }: DetailProps) {
  const t = TEXT[kind];
  const context = useMemo<PlayContext>(() => ({ kind: 'list', tracks: group.tracks }), [group.tracks]);
  const actions = useTrackActions(player, notify, context);
  const n = group.tracks.length;
  return (
    <section className="library-section card" aria-labelledby={`library-${kind}-detail-title`}>
      <button type="button" className="btn btn--ghost btn--compact section-back" onClick={onBack}>
        <Icon name="arrowLeft" size={16} />
        返回{t.kind}
      </button>
      <SectionHeader
        id={`library-${kind}-detail-title`}
        eyebrow={`${t.kind}详情`}
        title={group.name}
        description={kind === 'albums' ? `收录 ${n} 首曲目。` : `这位艺术家共有 ${n} 首曲目。`}
        count={`${n} 首`}
      >
        <button type="button" className="btn btn--primary btn--compact" disabled={n === 0 || !player} onClick={() => player?.playTrack(group.tracks[0], group.tracks)}>
          播放全部
        </button>
      </SectionHeader>
      {loading ? (
        <SectionSkeleton label={`正在加载${t.kind}`} />
      ) : n === 0 ? (
        <EmptySection title={`没有找到这${t.which}的曲目`} text="曲库刷新后可再次查看。" />
      ) : (
        <TrackTable tracks={group.tracks} actions={actions} currentTrackId={player?.currentTrack?.id ?? null} isPlaying={player?.isPlaying ?? false} label={group.name} />
      )}
    </section>
  );
}
