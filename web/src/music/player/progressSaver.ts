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

  constructor(private readonly send: (record: ProgressRecord) => Promise<unknown>) {}

  save(record: ProgressRecord): void {
    this.pending = record;
    if (!this.inFlight) void this.drain();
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
    }
  }
}
