export interface ProgressRecord {
  trackId: string;
  positionMs: number;
  queueIds: string[];
  index: number;
}

/**
 * Single-flight server saves: one request at a time, a save made meanwhile replaces any
 * earlier pending one, and the sender loops until nothing is pending. Failures are ignored.
 */
export class ProgressSaver {
  private pending: ProgressRecord | null = null;
  private inFlight = false;
  private idleWaiters: Array<() => void> = [];
  /** Counts saves asked for, so a reader can tell whether one came after it looked. */
  saves = 0;

  constructor(private readonly send: (record: ProgressRecord) => Promise<unknown>) {}

  save(record: ProgressRecord): void {
    this.saves += 1;
    this.pending = record;
    if (!this.inFlight) void this.drain();
  }

  get busy(): boolean {
    return this.inFlight || this.pending !== null;
  }

  /** Resolves once nothing is pending or in flight. */
  idle(): Promise<void> {
    if (!this.busy) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  private async drain(): Promise<void> {
    this.inFlight = true;
    try {
      while (this.pending) {
        const record = this.pending;
        this.pending = null;
        try {
          await this.send(record);
        } catch {
          /* the next save carries a newer position anyway */
        }
      }
    } finally {
      this.inFlight = false;
      for (const wake of this.idleWaiters.splice(0)) wake();
    }
  }
}
