// Keys of the cached server answers, one factory per resource. Every key of a resource starts
// with the resource's root, so a mutation can drop all its answers by that prefix.
import type { TrackScope } from './tracks';

/** What decides a track list: the scope without its signal, with empty values left out. */
export type ScopeKey = Readonly<Omit<TrackScope, 'signal'>>;

export function scopeKey(scope: TrackScope): ScopeKey {
  const out: Record<string, string> = {};
  for (const name of ['query', 'sort', 'order', 'library_id'] as const) {
    const value = scope[name];
    if (value !== undefined && value !== '') out[name] = value;
  }
  return out;
}

export const queryKeys = {
  libraries: () => ['libraries'] as const,
  libraryStatus: () => ['library-status'] as const,
  mediaFeatures: () => ['media-features'] as const,
  /** Everything derived from the catalogue of tracks: pages, index, counts, ID lists, searches. */
  tracks: () => ['tracks'] as const,
  /** The sidebar badge's first number, read once per session: the library view reports it from then on. */
  trackCountAtStart: () => ['track-count-at-start'] as const,
  trackPage: (scope: ScopeKey, limit: number, offset: number) => ['tracks', 'page', scope, limit, offset] as const,
  trackInitials: (scope: ScopeKey) => ['tracks', 'initials', scope] as const,
  trackStatistics: (scope: ScopeKey) => ['tracks', 'statistics', scope] as const,
  trackIds: (scope: ScopeKey) => ['tracks', 'ids', scope] as const,
  lyricSearch: (scope: ScopeKey) => ['tracks', 'lyric-search', scope] as const,
  /** Every track of a scope, for the album and artist sections. */
  trackCatalogue: (scope: ScopeKey) => ['tracks', 'catalogue', scope] as const,
  folderListing: (libraryId: string, mount: number | null, path: string) => ['tracks', 'folders', libraryId, mount, path] as const,
  lyrics: (trackId: string) => ['lyrics', trackId] as const,
  libraryRoots: () => ['library-roots'] as const,
  /** The whole status the library management screens show (scan, ingestion, audiobook side). */
  libraryAdminStatus: () => ['library-status', 'admin'] as const,
  libraryWatch: () => ['library-watch'] as const,
  rootListing: (root: string, path: string) => ['library-roots', 'listing', root, path] as const,
  scrapeSettings: () => ['scrape-settings'] as const,
  onboarding: () => ['onboarding'] as const,
  /** Users, all libraries and every library's permission list, read together. */
  userAdmin: () => ['user-admin'] as const,
  discoverySettings: () => ['discovery-settings'] as const,
  /** The yearly listening report and the discovery page: both change when the user listens or hides. */
  listening: () => ['listening'] as const,
  listeningReport: (year: number) => ['listening', 'report', year] as const,
  discovery: () => ['listening', 'discovery'] as const,
  discoverySearch: (text: string) => ['tracks', 'discovery-search', text] as const,
  hiddenTracks: () => ['hidden-tracks'] as const,
  /** Everything read from the bookshelf: book list, continue list, details, progress, bookmarks. */
  audiobooks: () => ['audiobooks'] as const,
  audiobookList: () => ['audiobooks', 'list'] as const,
  audiobookContinue: () => ['audiobooks', 'continue'] as const,
  audiobookDetail: (bookId: string) => ['audiobooks', 'detail', bookId] as const,
  audiobookBookmarks: (bookId: string) => ['audiobooks', 'bookmarks', bookId] as const,
  scrapeSearch: (trackId: string, conditions: Readonly<Record<string, string | number | undefined>>) =>
    ['scrape-search', trackId, conditions] as const,
};
