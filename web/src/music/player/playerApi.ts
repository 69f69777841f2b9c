import type { StreamOptions } from './streamOptions';
import type { Track } from './track';

import type { LyricsText } from '../../api/lyrics';
import type { PlaybackProgress } from '../../api/playback';

export type { LyricsText, PlaybackProgress };

/** The server operations the player needs; the frame's API client provides them. */
export interface PlayerApi {
  streamUrl(trackId: string, options?: StreamOptions): Promise<string>;
  playbackProgress(): Promise<PlaybackProgress | null>;
  updatePlaybackProgress(
    trackId: string,
    positionMs: number,
    queueIds?: readonly string[],
    currentIndex?: number,
    keepalive?: boolean,
  ): Promise<unknown>;
  listTracksByIds(ids: readonly string[]): Promise<{ tracks: Track[] }>;
  lyrics(trackId: string): Promise<LyricsText>;
}
