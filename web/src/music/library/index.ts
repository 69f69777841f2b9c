// Music library: browser, track table, display labels and track metadata panels.
export { MusicLibraryView } from './MusicLibraryView';
export { MusicLibraryOverlays } from './MusicLibraryOverlays';
export { TrackTable } from './table/TrackTable';
export type { TrackActions, PlaylistChoice } from './table/actions';
export { CoverTile, type CoverSize } from './metadata/CoverTile';
export { MetadataStatusBadge } from './metadata/MetadataStatusBadge';
export { metadataStatus, type MetadataStatus } from './metadata/status';
export { coverGradient, coverInitials, coverWithoutSize } from './metadata/cover';
export { trackTitle, trackArtist, trackAlbum, trackGenre, trackFormat, UNKNOWN_ALBUM, UNKNOWN_ARTIST } from './labels';
export { formatBytes, formatDuration, padNumber } from './format';
export { SORT_OPTIONS, sortParams, type SortKey } from './sort';
export { browse, librarySignals, useBrowseState, type SectionId } from './browseStore';
