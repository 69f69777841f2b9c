// The "曲目" screen: hero, statistics and the paged, searchable track list.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { describeError } from '../../api';
import { afterNextPaint } from '../../frame/afterPaint';
import { useFrameServices, useFrameState } from '../../frame/FrameContext';
import { PendingChanges } from '../collections';
import { AllTracksSection } from './browser/AllTracksSection';
import { LibraryHero } from './browser/LibraryHero';
import { LibraryStats } from './browser/LibraryStats';
import { SectionNav } from './browser/SectionNav';
import { useInitials } from './browser/useInitials';
import type { PlayContext } from './browser/useLibraryActions';
import { librarySize, useStatusBytes } from './browser/useLibrarySize';
import { lyricSearchApplies, useLyricMatches } from './browser/useLyricMatches';
import { useStatistics } from './browser/useStatistics';
import { trackIdsQuery } from './browser/trackQueries';
import { browseScope, useTrackPage } from './browser/useTrackPage';
import type { Library } from '../../api';
import type { NoticeTone } from '../../frame/types';
import { browse, type SectionId, useBrowseState } from './browseStore';
import { afterLibraryChange } from './invalidate';
import { type LibraryPlayer, PlayerBridge, useLibraryPlayer } from './player';
import type { SortKey } from './sort';
import type { Track } from './types';
import { FavoritesSection } from './sections/FavoritesSection';
import { FoldersSection } from './sections/FoldersSection';
import { GroupsSection } from './sections/GroupsSection';
import { PlaylistsSection } from './sections/PlaylistsSection';
import { QueueSection } from './sections/QueueSection';
import { useTrackActions } from './sections/useTrackActions';
import { hasInitialsRail } from './sort';
import './MusicLibraryView.css';
import './sections/sections.css';

export function MusicLibraryView() {
  const { api, notify, checkHealth, setTrackTotal } = useFrameServices();
  const { libraries } = useFrameState();
  const client = useQueryClient();
  const state = useBrowseState();
  const player = useLibraryPlayer();
  // Typing stays responsive: requests follow a deferred copy of the search text.
  const query = useDeferredValue(state.search);
  const musicLibraries = useMemo(() => libraries.filter((l) => l.kind !== 'audiobook'), [libraries]);
  const [refreshing, setRefreshing] = useState(false);

  const page = useTrackPage(
    api,
    {
      libraryId: state.libraryId,
      query,
      sort: state.sort,
      pageSize: state.pageSize,
      offset: state.offset,
      pendingJump: state.pendingJump,
    },
    true,
  );
  const inAll = state.section === 'all';
  const initials = useInitials(api, inAll && hasInitialsRail(state.sort), state.libraryId, query, state.sort);
  const stats = useStatistics(api, true, state.libraryId, query);
  const statusBytes = useStatusBytes(api, true);
  const lyrics = useLyricMatches(api, state.search, state.libraryId);

  // A library that disappeared on the server falls back to every library.
  useEffect(() => {
    if (state.libraryId !== 'all' && musicLibraries.length > 0 && !musicLibraries.some((l) => l.id === state.libraryId)) {
      browse.setLibrary('all');
    }
  }, [musicLibraries, state.libraryId]);

  // The server's health is checked again whenever the user moves through the library: once the
  // new page has been painted, so that the check neither competes with the page's request nor
  // holds up its rows.
  const healthDue = useRef(false);
  const firstParams = useRef(true);
  useEffect(() => {
    if (firstParams.current) {
      firstParams.current = false;
      return;
    }
    healthDue.current = true;
  }, [state.libraryId, query, state.sort, state.offset, state.pageSize]);
  useEffect(() => {
    if (page.loading || !healthDue.current) return;
    return afterNextPaint(() => {
      healthDue.current = false;
      checkHealth();
    });
  }, [page.loading, checkHealth]);

  // Sidebar badge: the size of the library being browsed, not of a search.
  useEffect(() => {
    if (query.trim() === '' && !page.loading && !page.error) setTrackTotal(page.total);
  }, [query, page.total, page.loading, page.error, setTrackTotal]);

  // Playing from the page just loaded needs no second fetch of its tracks.
  const cacheTracks = player?.cacheTracks;
  useEffect(() => {
    if (cacheTracks && page.tracks.length > 0) cacheTracks(page.tracks);
  }, [cacheTracks, page.tracks]);

  // One ID list per scope, kept until the catalogue changes: playing a second row of the same
  // list starts at once; a failed answer is not kept.
  const pageContext = useMemo<PlayContext>(() => {
    const ids = trackIdsQuery(api, browseScope(state.libraryId, query, state.sort));
    return { kind: 'ids', load: () => client.fetchQuery(ids) };
  }, [api, client, query, state.sort, state.libraryId]);
  const lyricContext = useMemo<PlayContext>(() => ({ kind: 'list', tracks: lyrics.matches }), [lyrics.matches]);
  const actions = useTrackActions(player, notify, pageContext);
  const lyricActions = useTrackActions(player, notify, lyricContext);

  const refresh = useCallback(async () => {
    setRefreshing(true);
    notify('正在增量扫描音乐库…');
    try {
      await api.scanLibraryIncremental('music');
      notify('音乐库增量入库已启动', 'success');
    } catch (error) {
      notify(describeError(error), 'error');
    } finally {
      setRefreshing(false);
      void afterLibraryChange(client);
    }
  }, [api, client, notify]);

  const refreshNow = useCallback(() => void refresh(), [refresh]);
  const size = librarySize(state.libraryId, musicLibraries, statusBytes, page.tracks);

  return (
    <div className="library-view">
      <PlayerBridge />
      <SectionNav section={state.section} queueLength={player?.queueLength ?? 0} onSection={browse.setSection} />
      {inAll ? (
        <>
          <LibraryHero total={page.total} refreshing={refreshing} onRefresh={refreshNow} />
          <LibraryStats total={page.total} stats={stats} sizeBytes={size} />
          <AllTracksSection
            state={state}
            page={page}
            libraries={musicLibraries}
            initials={initials}
            actions={actions}
            lyricActions={lyricActions}
            lyricMatches={lyrics.matches}
            lyricSearching={lyrics.searching}
            showLyrics={lyricSearchApplies(state.search)}
            player={player}
            onRefresh={refreshNow}
          />
        </>
      ) : (
        <OtherSection
          section={state.section}
          player={player}
          notify={notify}
          known={page.tracks}
          libraries={musicLibraries}
          libraryId={state.libraryId}
          search={query}
          sort={state.sort}
        />
      )}
    </div>
  );
}

interface OtherProps {
  section: SectionId;
  player: LibraryPlayer | null;
  notify(message: string, tone?: NoticeTone): void;
  known: readonly Track[];
  libraries: readonly Library[];
  libraryId: string;
  search: string;
  sort: SortKey;
}

function OtherSection({ section, player, notify, known, libraries, libraryId, search, sort }: OtherProps) {
  switch (section) {
    case 'favorites':
      return <FavoritesSection player={player} notify={notify} known={known} pending={<PendingChanges />} />;
    case 'playlists':
      return <PlaylistsSection player={player} notify={notify} known={known} pending={<PendingChanges />} />;
    case 'albums':
    case 'artists':
      return <GroupsSection kind={section} libraryId={libraryId} search={search} sort={sort} player={player} notify={notify} />;
    case 'queue':
      return <QueueSection player={player} />;
    case 'folders':
      return <FoldersSection libraries={libraries} player={player} notify={notify} />;
    default:
      return null;
  }
}
