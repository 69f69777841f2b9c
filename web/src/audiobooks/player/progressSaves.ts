// Where the listener is: the local session (survives a reload) and the progress on the server.
import type { ApiClient, BookDetail, Chapter } from '../../api';
import { writeSession } from '../bookStorage';
import { chapterStart } from '../geometry';

export type ProgressApi = Pick<ApiClient, 'updateAudiobookProgress'>;

/** What a save needs of the player at the moment it runs. */
export interface SaveHost {
  state(): { detail: BookDetail | null; chapter: Chapter | null; chapterIndex: number; speed: number };
  /** Seconds on the current file's timeline. */
  position(): number;
  /** The file's duration in seconds, 0 when unknown. */
  fileDuration(): number;
  /** True while a chapter loads or its first seek is pending: the position is not yet real. */
  blocked(): boolean;
}

export class ProgressSaves {
  /** When the last server save was sent (the host's clock). */
  lastSave = 0;

  constructor(
    private readonly api: ProgressApi,
    private readonly host: SaveHost,
    private readonly now: () => number,
  ) {}

  /** Writes the local session; nothing without a chapter. */
  saveSession(): void {
    const s = this.host.state();
    if (!s.detail || !s.chapter) return;
    const at = this.host.position();
    writeSession({
      bookId: s.detail.book.id,
      trackId: s.chapter.track_id,
      chapterIndex: s.chapterIndex,
      trackPositionMs: Math.round(at * 1000),
      chapterPositionMs: Math.round((at - chapterStart(s.detail.chapters, s.chapterIndex)) * 1000),
      playbackRate: s.speed,
      savedAt: new Date(this.now()).toISOString(),
    });
  }

  /**
   * Saves the session and sends the position; failures are left to the next save. The position is
   * read at once; the request waits for `after` when given.
   */
  async sync(finished = false, keepalive = false, after?: Promise<void>): Promise<void> {
    const s = this.host.state();
    if (!s.detail || !s.chapter || this.host.blocked()) return;
    this.saveSession();
    this.lastSave = this.now();
    const duration = this.host.fileDuration();
    const bookId = s.detail.book.id;
    const fields = {
      current_track_id: s.chapter.track_id,
      position_ms: Math.round(this.host.position() * 1000),
      duration_ms: Math.round((duration > 0 ? duration : (s.chapter.track.duration_seconds ?? 0)) * 1000),
      is_finished: finished,
    };
    try {
      if (after) await after;
      await this.api.updateAudiobookProgress(bookId, fields, keepalive);
    } catch {
      /* the next save carries the position */
    }
  }

  /** True when a save is due during playback. */
  due(everyMs: number): boolean {
    return this.now() - this.lastSave >= everyMs;
  }
}
