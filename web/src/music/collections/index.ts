// Favourites and playlists: the page's store, its hooks, the heart and the pending line.
export { collections, CollectionsStore, type CollectionsView, type TrackRef } from './store';
export { useCollectionsState, useFavoriteIds, useIsFavorite, usePendingCount, usePlaylists, type PlaylistSummary } from './hooks';
export { BarFavoriteButton, FavoriteButton } from './FavoriteButton';
export { CollectionsHost } from './CollectionsHost';
export { PendingChanges } from './PendingChanges';
export { exportPlaylist, saveBlob } from './export';
export { exportFileName, FAVORITES_ID } from './model';
export { collectionsPlayerExtensions } from './playerExtensions';
