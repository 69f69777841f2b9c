import { compact, EPOCH_TIMESTAMP, listOf, num, obj, optText, text, textList } from './coerce';

/** One of the user's playlists. */
export interface Playlist {
  id: string;
  name: string;
  track_ids: string[];
  cover_url?: string;
  created_at: string;
  updated_at: string;
}

/** Favourites and playlists as one versioned snapshot. */
export interface Collections {
  revision: number;
  favorite_track_ids: string[];
  playlists: Playlist[];
}

export function normalizePlaylist(value: unknown): Playlist {
  const raw = obj(value);
  return compact<Playlist>({
    id: text(raw.id),
    name: text(raw.name).trim(),
    track_ids: textList(raw.track_ids),
    cover_url: optText(raw.cover_url),
    created_at: text(raw.created_at, EPOCH_TIMESTAMP),
    updated_at: text(raw.updated_at, EPOCH_TIMESTAMP),
  });
}

export function isValidPlaylist(playlist: Playlist): boolean {
  return playlist.id !== '' && playlist.name !== '';
}

export function normalizePlaylists(value: unknown): Playlist[] {
  return listOf(value, normalizePlaylist, isValidPlaylist);
}

export function normalizeCollections(value: unknown): Collections {
  const raw = obj(value);
  return {
    revision: num(raw.revision),
    favorite_track_ids: textList(raw.favorite_track_ids),
    playlists: normalizePlaylists(raw.playlists),
  };
}
