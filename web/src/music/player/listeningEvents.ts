export interface ListeningEvent {
  event_id: string;
  track_id: string;
  listened_ms: number;
  completed: boolean;
  played_at: string;
}

export type ListeningReason = 'skip' | 'pause' | 'completed';

export function newEventId(): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  } catch {
    /* insecure context: fall through */
  }
  let suffix = '';
  for (let i = 0; i < 8; i += 1) suffix += Math.floor(Math.random() * 36).toString(36);
  return `web-${Date.now()}-${suffix}`;
}

const MAX_STEP_SECONDS = 12;

/** Accrues listened time from position updates; jumps and rewinds add nothing. */
export class ListeningTracker {
  trackId: string | null = null;
  accrued = 0;
  mark = 0;

  restart(trackId: string | null, position: number): void {
    this.trackId = trackId;
    this.accrued = 0;
    this.mark = position;
  }

  setMark(position: number): void {
    this.mark = position;
  }

  accrue(position: number): void {
    const delta = position - this.mark;
    if (delta > 0 && delta <= MAX_STEP_SECONDS) this.accrued += delta;
    this.mark = position;
  }

  /** Closes the current stretch; answers an event when at least a second was heard. */
  emit(position: number, reason: ListeningReason, now = new Date()): ListeningEvent | null {
    if (!this.trackId) return null;
    this.accrue(position);
    const listened = Math.floor(this.accrued * 1000);
    this.accrued = 0;
    this.mark = position;
    if (listened < 1000) return null;
    return {
      event_id: newEventId(),
      track_id: this.trackId,
      listened_ms: listened,
      completed: reason === 'completed',
      played_at: now.toISOString(),
    };
  }
}
