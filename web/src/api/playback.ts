import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import { num, obj, pick, text, textList } from './model/coerce';

/** What a stream request may carry. */
export interface StreamOptions {
  transcode?: string;
  bitrate?: string;
  /** Milliseconds into the track where the server starts the stream. */
  start_ms?: number;
  proxy?: boolean;
}

/** The user's last position, kept on the server so playback resumes on any device. */
export interface PlaybackProgress {
  track_id: string;
  position_ms: number;
  queue_track_ids: string[];
  current_index: number;
  updated_at: string;
}

/** Null when the answer names no track. */
export function readPlaybackProgress(value: unknown): PlaybackProgress | null {
  const raw = obj(value);
  const trackId = text(raw.track_id);
  if (trackId.trim() === '') return null;
  return {
    track_id: trackId,
    position_ms: Math.max(0, num(raw.position_ms)),
    queue_track_ids: textList(raw.queue_track_ids),
    current_index: num(pick(raw, 'current_index'), -1),
    updated_at: text(raw.updated_at),
  };
}

/** The queue sent with a position always holds the track, and the index points at it. */
export function progressQueue(trackId: string, queueIds: readonly string[], currentIndex?: number): { ids: string[]; index: number } {
  const ids = [...queueIds];
  const at = ids.indexOf(trackId);
  if (at < 0) return { ids: [trackId, ...ids], index: 0 };
  const ok = typeof currentIndex === 'number' && Number.isInteger(currentIndex) && ids[currentIndex] === trackId;
  return { ids, index: ok ? currentIndex : at };
}

export function streamQuery(options: StreamOptions = {}): Record<string, string | number | undefined> {
  const start = options.start_ms;
  return {
    transcode: options.transcode || undefined,
    bitrate: options.bitrate || undefined,
    start_ms: typeof start === 'number' && Number.isFinite(start) && start > 0 ? Math.round(start) : undefined,
    proxy: options.proxy ? 1 : undefined,
  };
}

export function playbackOps(core: ApiCore) {
  return {
    /** Signed URL of a track's audio; the browser loads it itself. */
    streamUrl(trackId: string, options?: StreamOptions): Promise<string> {
      return core.mediaUrl(apiPath`/api/v1/tracks/${trackId}/stream`, streamQuery(options));
    },
    async playbackProgress(): Promise<PlaybackProgress | null> {
      return readPlaybackProgress(await core.get('/api/v1/me/playback-progress'));
    },
    async updatePlaybackProgress(
      trackId: string,
      positionMs: number,
      queueIds?: readonly string[],
      currentIndex?: number,
      keepalive = false,
    ): Promise<PlaybackProgress | null> {
      const body: Record<string, unknown> = {
        track_id: trackId,
        position_ms: Math.max(0, Math.round(Number.isFinite(positionMs) ? positionMs : 0)),
      };
      if (queueIds) {
        const q = progressQueue(trackId, queueIds, currentIndex);
        body.queue_track_ids = q.ids;
        body.current_index = q.index;
      }
      return readPlaybackProgress(await core.put('/api/v1/me/playback-progress', body, { keepalive }));
    },
  };
}
