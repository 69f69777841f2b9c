import { FsTree } from './fstree.js';
import { HttpError } from './http.js';
import type { State } from './state.js';

export type ScanState = 'idle' | 'running' | 'paused';

// Files examined per step: at least a dozen, and never more than 40 steps, so that a scan lasts a
// few seconds whatever the catalogue.
const MIN_FILES_PER_STEP = 12;
const MAX_STEPS = 40;

/** The background scan: walks the mounted folders of one kind on disk, a few files per step. */
export class Scanner {
  state: ScanState = 'idle';
  mode = 'full';
  kind = 'music';
  id = '';
  processed = 0;
  total = 0;
  /** time between two steps; tests slow it down to act on a running scan */
  stepMs = 150;
  last_scanned_at: string | null = new Date(Date.UTC(2025, 5, 1, 8)).toISOString();
  last_error: string | null = null;
  watch = { enabled: true };
  private files: string[] = [];
  private timer: NodeJS.Timeout | undefined;
  private disk: FsTree | undefined;

  constructor(private st: State) {}

  /** The disk, made on first use. */
  get tree(): FsTree {
    this.disk ??= new FsTree([...this.st.library.tracks, ...this.st.bookTracks.values()]);
    return this.disk;
  }

  get scanning(): boolean {
    return this.state === 'running';
  }

  /** The file being examined, if a scan runs. */
  get current(): string | undefined {
    return this.state === 'idle' ? undefined : this.files[Math.min(this.processed, this.files.length - 1)];
  }

  start(mode: 'full' | 'incremental', kind: string): Record<string, unknown> {
    if (this.state === 'idle') {
      this.mode = mode;
      this.kind = kind;
      this.id = `scan-${Date.now().toString(36)}`;
      const mounts = this.st.library.libraries.filter((l) => l.kind === kind).flatMap((l) => l.directories.map((d) => d.path));
      this.files = this.tree.files(mounts);
      this.processed = 0;
      this.total = this.files.length;
      this.state = 'running';
      this.progress();
      this.schedule();
    }
    return { status: 'started', scan_id: this.id, mode: this.mode, tracks: [], total: this.total, processed: this.processed, scanned_at: new Date().toISOString() };
  }

  control(action: unknown): void {
    if (action !== 'pause' && action !== 'resume' && action !== 'cancel') throw new HttpError(400, 'invalid action');
    if (this.state === 'idle') throw new HttpError(409, 'no scan is running');
    if (action === 'pause') {
      this.state = 'paused';
      this.stop();
    } else if (action === 'resume') {
      this.state = 'running';
      this.schedule();
    } else {
      this.stop();
      this.state = 'idle';
      this.files = [];
    }
    this.progress();
  }

  private stop(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  /** Tells event streams how far the scan is. */
  private progress(): void {
    this.st.events.emit('library.scan', { scan_id: this.id, kind: this.kind, mode: this.mode, state: this.state, processed: this.processed, total: this.total });
  }

  private schedule(): void {
    if (this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      if (this.state !== 'running') return;
      this.processed = Math.min(this.total, this.processed + Math.max(MIN_FILES_PER_STEP, Math.ceil(this.total / MAX_STEPS)));
      if (this.processed >= this.total) {
        this.state = 'idle';
        this.files = [];
        this.last_scanned_at = new Date().toISOString();
        this.progress();
        this.st.events.emit('library.updated', { reason: 'scan', mode: this.mode, scan_id: this.id, kind: this.kind });
      } else {
        this.progress();
        this.schedule();
      }
    }, this.stepMs);
    this.timer.unref?.();
  }

  /** The ingestion block of the music status while a music scan is under way. */
  ingestion(): Record<string, unknown> | null {
    if (this.state === 'idle' || this.kind !== 'music') return null;
    const file = this.current;
    const title = file ? file.slice(file.lastIndexOf('/') + 1).replace(/\.[^.]*$/, '') : '';
    return {
      files_discovered: this.total,
      files_total: this.total,
      local_extract: { total: this.total, processed: this.processed, pending: this.total - this.processed, running: this.scanning ? 1 : 0, failed: 0, control_state: this.state === 'paused' ? 'paused' : 'running', current: file ? { id: file, title } : {} },
      network_fill: { total: 0, processed: 0, pending: 0, running: 0, failed: 0 },
    };
  }

  close(): void {
    this.stop();
    this.disk?.close();
    this.disk = undefined;
  }
}
