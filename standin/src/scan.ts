import { HttpError } from './http.js';
import type { State } from './state.js';

export type ScanState = 'idle' | 'running' | 'paused';

/** The background scan: walks the catalogue in a few steps and ends with a library event. */
export class Scanner {
  state: ScanState = 'idle';
  mode = 'full';
  kind = 'music';
  id = '';
  processed = 0;
  total = 0;
  last_scanned_at: string | null = new Date(Date.UTC(2025, 5, 1, 8)).toISOString();
  last_error: string | null = null;
  watch = { enabled: true };
  private timer: NodeJS.Timeout | undefined;

  constructor(private st: State) {}

  get scanning(): boolean {
    return this.state === 'running';
  }

  start(mode: 'full' | 'incremental', kind: string): Record<string, unknown> {
    if (this.state === 'idle') {
      this.mode = mode;
      this.kind = kind;
      this.id = `scan-${Date.now().toString(36)}`;
      this.processed = 0;
      this.total = kind === 'music' ? this.st.library.tracks.filter((t) => !t.deleted && t.libraryId).length : this.st.bookTracks.size;
      this.state = 'running';
      this.schedule();
    }
    return { status: 'started', scan_id: this.id, mode: this.mode, tracks: [], total: this.total, processed: this.processed, scanned_at: new Date().toISOString() };
  }

  control(action: unknown): void {
    if (action !== 'pause' && action !== 'resume' && action !== 'cancel') throw new HttpError(400, 'invalid action');
    if (this.state === 'idle') throw new HttpError(409, 'no scan is running');
    if (action === 'pause') {
      this.state = 'paused';
      clearTimeout(this.timer);
      this.timer = undefined;
    } else if (action === 'resume') {
      this.state = 'running';
      this.schedule();
    } else {
      clearTimeout(this.timer);
      this.timer = undefined;
      this.state = 'idle';
    }
  }

  private schedule(): void {
    if (this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      if (this.state !== 'running') return;
      // about a dozen steps, whatever the catalogue size
      this.processed = Math.min(this.total, this.processed + Math.max(1, Math.ceil(this.total / 12)));
      if (this.processed >= this.total) {
        this.state = 'idle';
        this.last_scanned_at = new Date().toISOString();
        this.st.events.emit('library.updated', { reason: 'scan', mode: this.mode, scan_id: this.id });
      } else this.schedule();
    }, 120);
    this.timer.unref?.();
  }

  /** The ingestion block of the status while a scan is under way. */
  ingestion(): Record<string, unknown> | null {
    if (this.state === 'idle') return null;
    const current = this.st.library.tracks[Math.min(this.processed, this.st.library.tracks.length - 1)];
    return {
      files_discovered: this.total,
      files_total: this.total,
      local_extract: { total: this.total, processed: this.processed, pending: this.total - this.processed, running: this.scanning ? 1 : 0, failed: 0, control_state: this.state === 'paused' ? 'paused' : 'running', current: current ? { id: current.id, title: current.title.text, artist: current.artist.text } : {} },
      network_fill: { total: 0, processed: 0, pending: 0, running: 0, failed: 0 },
    };
  }

  close(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }
}
