import type { StreamOptions } from './streamOptions';
import type { Track } from './track';

export interface PlaybackProgress {
  track_id: string;
  position_ms: number;
  queue_track_ids: string[];
  current_index: number;
  updated_at: string;
}

export interface LyricsAnswer {
  track_id: string;
  encoding: string;
  content: string;
}

/** The server operations the player needs; the frame's API client provides them. */
export interface PlayerApi {
  streamUrl(trackId: string, options?: StreamOptions): Promise<string>;
  playbackProgress(): Promise<PlaybackProgress | null>;
  updatePlaybackProgress(
    trackId: string,
    positionMs: number,
    queueIds?: string[],
    currentIndex?: number,
    keepalive?: boolean,
  ): Promise<unknown>;
  listTracksByIds(ids: string[]): Promise<{ tracks: Track[] }>;
  lyrics(trackId: string): Promise<LyricsAnswer>;
}
