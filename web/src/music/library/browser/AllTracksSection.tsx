// The paged "全部音乐" section: toolbar, letter rail, page states, table, pager and lyric matches.
import { useCallback, useMemo } from 'react';
import type { Library } from '../../../api';
import type { LibraryPlayer } from '../player';
import { type BrowseState, browse } from '../browseStore';
import { buildRail, type RailLetter } from '../initials';
import type { TrackInitials } from '../../../api';
import { TrackTable } from '../table/TrackTable';
import type { TrackActions } from '../table/actions';
import type { Track } from '../types';
import { InitialsRail } from './InitialsRail';
import { LibraryToolbar } from './LibraryToolbar';
import { Pager } from './Pager';
import type { PageState } from './useTrackPage';

interface Props {
  state: BrowseState;
  page: PageState;
  libraries: readonly Library[];
  initials: TrackInitials | null;
  actions: TrackActions;
  lyricActions: TrackActions;
  lyricMatches: readonly Track[];
  lyricSearching: boolean;
  showLyrics: boolean;
  player: LibraryPlayer | null;
  onRefresh(): void;
}

export function AllTracksSection({ state, page, libraries, initials, actions, lyricActions, lyricMatches, lyricSearching, showLyrics, player, onRefresh }: Props) {
  const searching = state.search.trim() !== '';
  const rail = useMemo(() => (initials ? buildRail(initials.initials) : null), [initials]);
  const onJump = useCallback((letter: RailLetter) => browse.jump(letter.entry, letter.offset), []);
  const activeLetter = state.pendingJump?.initial ?? null;

  let body: React.ReactNode;
  if (page.error) {
    body = (
      <div className="error-box library-state" role="alert">
        <strong>曲库加载失败</strong>
        <span>{page.error}</span>
        <button type="button" className="btn btn--compact" onClick={onRefresh}>
          重试
        </button>
      </div>
    );
  }
  const tableOrState =
    page.loading && page.tracks.length === 0 ? (
      <div className="library-skeleton" role="status" aria-label="正在加载曲库">
        {Array.from({ length: 6 }, (_, i) => (
          <span key={i} className="skeleton" />
        ))}
      </div>
    ) : page.tracks.length === 0 ? (
      !page.error &&
      (searching ? (
        <div className="empty-state">
          <strong className="empty-state__title">没有找到“{state.search}”</strong>
          <p className="empty-state__text">试试艺术家、专辑名或文件扩展名。</p>
        </div>
      ) : (
        <div className="empty-state">
          <strong className="empty-state__title">曲库还是空的</strong>
          <p className="empty-state__text">在服务器挂载音乐目录后执行扫描，曲目会出现在这里。</p>
        </div>
      ))
    ) : (
      <>
        <TrackTable
          tracks={page.tracks}
          actions={actions}
          currentTrackId={player?.currentTrack?.id ?? null}
          isPlaying={player?.isPlaying ?? false}
          resetKey={page.loadedOffset}
          label="全部音乐"
        />
        {page.total > 0 && (
          <Pager
            offset={state.offset}
            shownOffset={page.loading ? page.loadedOffset : state.offset}
            pageSize={state.pageSize}
            total={page.total}
            onPage={page.tracks.length}
            loading={page.loading}
            onOffset={browse.setOffset}
            onPageSize={browse.setPageSize}
          />
        )}
      </>
    );

  return (
    <section className="library-section card" aria-labelledby="library-all-title" aria-busy={page.loading}>
      <header className="library-section__header">
        <div>
          <p className="eyebrow">全部曲目</p>
          <h2 id="library-all-title" className="section-title">
            全部音乐
          </h2>
        </div>
        <span className="badge tabular library-section__count">{searching ? `${page.tracks.length} 个匹配` : `${page.total} 首`}</span>
      </header>
      <LibraryToolbar
        libraries={libraries}
        libraryId={state.libraryId}
        search={state.search}
        sort={state.sort}
        loading={page.loading}
        onLibrary={browse.setLibrary}
        onSearch={browse.setSearch}
        onSort={browse.setSort}
        onRefresh={onRefresh}
      />
      {rail && <InitialsRail rail={rail} activeLetter={activeLetter} onJump={onJump} />}
      {body}
      {tableOrState}
      {showLyrics && (
        <section className="lyric-matches" aria-labelledby="lyric-matches-title">
          <header className="library-section__header">
            <h3 id="lyric-matches-title" className="section-title">
              歌词匹配
            </h3>
            <span className="badge tabular">{lyricSearching ? '搜索中…' : `${lyricMatches.length} 个匹配`}</span>
          </header>
          {lyricMatches.length > 0 && (
            <TrackTable
              tracks={lyricMatches}
              actions={lyricActions}
              currentTrackId={player?.currentTrack?.id ?? null}
              isPlaying={player?.isPlaying ?? false}
              label="歌词匹配"
            />
          )}
        </section>
      )}
    </section>
  );
}
