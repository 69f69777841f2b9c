// Row actions of every section: playing with the section's queue, and the collection actions
// (heart, add to playlist) and the album/artist jumps that every track list offers.
import { useMemo } from 'react';
import { collections, useFavoriteIds, usePlaylists } from '../../collections';
import type { NoticeTone } from '../../../frame/types';
import { browse } from '../browseStore';
import { type PlayContext, useLibraryActions } from '../browser/useLibraryActions';
import type { LibraryPlayer } from '../player';
import type { TrackActions } from '../table/actions';
import { trackAlbum, trackArtist } from '../../shared/labels';
import { sections } from './sectionState';

export function useTrackActions(
  player: LibraryPlayer | null,
  notify: (message: string, tone?: NoticeTone) => void,
  context: PlayContext,
): TrackActions {
  const base = useLibraryActions(player, notify, context);
  const favoriteIds = useFavoriteIds();
  const playlists = usePlaylists();
  const choices = useMemo(() => playlists.map((p) => ({ id: p.id, name: p.name })), [playlists]);
  return useMemo(() => {
    const favorites = new Set(favoriteIds);
    return {
      ...base,
      isFavorite: (id: string) => favorites.has(id),
      onToggleFavorite: (track) => collections.toggleFavorite(track),
      playlists: choices,
      onAddToPlaylist: (track, playlistId) => void collections.addTrackToPlaylist(track, playlistId),
      onViewAlbum: (track) => {
        sections.selectAlbum(trackAlbum(track));
        browse.setSection('albums');
      },
      onViewArtist: (track) => {
        sections.selectArtist(trackArtist(track));
        browse.setSection('artists');
      },
    } satisfies TrackActions;
  }, [base, favoriteIds, choices]);
}
