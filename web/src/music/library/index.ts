// Music library: browser, track table, display labels and track metadata panels.
export { MusicLibraryView } from './MusicLibraryView';
export { MusicLibraryOverlays } from './MusicLibraryOverlays';
export { TrackTable } from './table/TrackTable';
export type { TrackActions, PlaylistChoice } from './table/actions';
export { CoverTile, type CoverSize } from '../shared/CoverTile';
export { MetadataStatusBadge } from './metadata/MetadataStatusBadge';
export { metadataStatus, type MetadataStatus } from './metadata/status';
export { coverGradient, coverInitials, coverWithoutSize } from '../shared/cover';
export { trackTitle, trackArtist, trackAlbum, trackGenre, trackFormat, UNKNOWN_ALBUM, UNKNOWN_ARTIST } from '../shared/labels';
export { formatBytes, formatDuration, padNumber } from '../shared/format';
export { SORT_OPTIONS, sortParams, type SortKey } from './sort';
export { browse, librarySignals, useBrowseState, type SectionId } from './browseStore';
import type { QueryClient } from '@tanstack/react-query';
import type { ApiClient } from '../../api';
import { browse, browseStore } from './browseStore';
import { trackIdsQuery } from './browser/trackQueries';
import { queueWithChosen } from './browser/useLibraryActions';
import { browseScope } from './browser/useTrackPage';

/** Shows the queue section of the library (the player's queue button leads here). */
export function openQueueSection(): void {
  browse.setSection('queue');
}

/** The queue a track gets when played as from the all-tracks page: the current search's IDs. */
export async function currentSearchQueue(api: ApiClient, client: QueryClient, trackId: string): Promise<string[]> {
  const { libraryId, search, sort } = browseStore.getState();
  return queueWithChosen(await client.fetchQuery(trackIdsQuery(api, browseScope(libraryId, search, sort))), trackId);
}
