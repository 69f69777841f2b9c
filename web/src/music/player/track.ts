// The track fields the player reads. Structurally matches the shared Track record,
// so records from the API layer pass straight in.
export interface Track {
  id: string;
  title: string;
  artist?: string;
  album?: string;
  album_artist?: string;
  file_name: string;
  extension: string;
  path?: string;
  size_bytes: number;
  modified?: string;
  duration_seconds?: number;
  sample_rate?: number;
  artwork_url?: string;
  genre?: string;
  genres?: string[];
  year?: number;
  has_lyrics?: boolean;
  cue_offset_ms?: number;
  cue_duration_ms?: number;
  parent_path?: string;
}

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
