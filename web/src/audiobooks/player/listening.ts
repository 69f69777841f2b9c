// Listening time: seconds actually heard, accrued between time updates and sent in small events.
import type { ApiClient } from '../../api';
import { newEventId } from '../../music/player/listeningEvents';

/** Larger steps between two updates are jumps, not listening. */
const MAX_STEP_S = 12;
/** One event carries at most this much. */
const MAX_EVENT_S = 120;

export type ListeningApi = Pick<ApiClient, 'recordAudiobookListeningEvents'>;

/** What an event is about: the book and chapter playing now. */
export interface ListeningSubject {
  bookId: string;
  trackId: string;
  chapterIndex: number;
}

export function audiobookEventId(): string {
  const id = newEventId();
  return id.startsWith('web-') ? `audiobook-${id.slice(4)}` : id;
}

export class ListeningClock {
  private mark: number | null = null;
  private accrued = 0;

  constructor(
    private readonly api: ListeningApi,
    private readonly now: () => number,
  ) {}

  /** Unsent seconds. */
  get pending(): number {
    return this.accrued;
  }

  /** Counting starts (again) from `at`. */
  markAt(at: number): void {
    this.mark = at;
  }

  /** Counting stops; nothing accrues until the next mark. */
  clearMark(): void {
    this.mark = null;
  }

  /** Adds the time since the mark when it is a plausible step of playback, and moves the mark. */
  accrue(at: number): void {
    if (this.mark !== null) {
      const d = at - this.mark;
      if (d > 0 && d <= MAX_STEP_S) this.accrued += d;
    }
    this.mark = at;
  }

  /**
   * Sends one event of the accrued time (capped); a failed or ignored send keeps it. The amount is
   * taken at once; the request waits for `after` when given.
   */
  async send(subject: ListeningSubject | null, keepalive = false, after?: Promise<void>): Promise<void> {
    if (!subject || this.accrued <= 0) return;
    const amount = Math.floor(Math.min(MAX_EVENT_S, this.accrued) * 1000) / 1000;
    if (amount <= 0) return;
    this.accrued -= amount;
    const event = {
      event_id: audiobookEventId(),
      book_id: subject.bookId,
      track_id: subject.trackId,
      chapter_index: subject.chapterIndex,
      listened_ms: Math.floor(amount * 1000),
      played_at: new Date(this.now()).toISOString(),
    };
    try {
      if (after) await after;
      const answer = await this.api.recordAudiobookListeningEvents([event], keepalive);
      if (answer.accepted === 0 && answer.duplicates === 0) this.accrued += amount;
    } catch {
      this.accrued += amount;
    }
  }
}
