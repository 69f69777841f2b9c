// The shared track record; the player reads it as the API layer normalised it.
import type { Track } from '../../api/model/track';

export type { Track };

export function artistLabel(track: Pick<Track, 'artist' | 'album_artist'>): string {
  return track.artist?.trim() || track.album_artist?.trim() || '未知艺术家';
}

export function albumLabel(track: Pick<Track, 'album'>): string {
  return track.album?.trim() || '未分类专辑';
}

/** m:ss, minutes unbounded; negative or non-finite times print 0:00. */
export function formatTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return '0:00';
  const whole = Math.floor(seconds);
  const m = Math.floor(whole / 60);
  const s = whole % 60;
  return `${m}:${s < 10 ? '0' : ''}${s}`;
}
