// Display labels shared by every track list, the player and the lyrics drawer.
import type { Track } from '../../api';

type Labelled = Pick<Track, 'title'> & Partial<Pick<Track, 'artist' | 'album_artist' | 'album' | 'genre' | 'genres' | 'extension'>>;

export const UNKNOWN_ARTIST = '未知艺术家';
export const UNKNOWN_ALBUM = '未分类专辑';

export function trackTitle(track: Pick<Track, 'title'> | null | undefined): string {
  const title = track?.title?.trim();
  return title ? title : '未命名曲目';
}

export function trackArtist(track: Partial<Labelled> | null | undefined): string {
  return track?.artist?.trim() || track?.album_artist?.trim() || UNKNOWN_ARTIST;
}

export function trackAlbum(track: Partial<Labelled> | null | undefined): string {
  return track?.album?.trim() || UNKNOWN_ALBUM;
}

export function trackGenre(track: Partial<Labelled> | null | undefined): string {
  const list = (track?.genres ?? []).map((g) => g.trim()).filter(Boolean);
  if (list.length > 0) return list.join(' · ');
  return track?.genre?.trim() || '—';
}

/** Upper-case file extension, or "音频" when the file has none. */
export function trackFormat(track: Partial<Labelled> | null | undefined): string {
  const ext = track?.extension?.trim().replace(/^\./, '');
  return ext ? ext.toUpperCase() : '音频';
}
