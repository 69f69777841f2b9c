import { HttpError } from './http.js';
import type { TrackRec } from './library.js';
import { isMetaField, type MetaField } from './metadata.js';
import { hash32 } from './random.js';
import { applyCandidate, makeCandidates, PROVIDERS } from './scrape.js';
import type { State } from './state.js';

export type ItemState = 'pending' | 'searching' | 'candidate' | 'skipped' | 'failed' | 'applied';

export interface BatchItem {
  track_id: string;
  state: ItemState;
  candidates: Record<string, unknown>[];
  selected_candidate_index?: number;
  attempts: number;
  apply_attempts: number;
  error?: string;
  applied_fields: string[];
  pending_fields: string[];
  applying: boolean;
}

export interface ApplyProgress {
  total: number;
  completed: number;
  succeeded: number;
  retryable: number;
  failed: number;
  current: { id: string; title: string; artist?: string } | Record<string, never>;
  finished: boolean;
  error?: string;
  phase?: string;
}

export interface Batch {
  id: string;
  providers: string[];
  control_state: 'running' | 'paused' | 'canceled';
  created_at: string;
  updated_at: string;
  items: BatchItem[];
  apply_progress: ApplyProgress | null;
  applyQueue: { track_id: string; candidate_index: number; fields: MetaField[] }[];
  started: number;
}

const PHASES = ['preparing', 'lyrics_prepare', 'cover_download', 'override_write', 'track_index_write'];
const TICK_MS = 100;
const PER_TICK = 4;

/** Background search and apply of scrape batches, advanced by one timer. */
export class BatchRunner {
  readonly batches = new Map<string, Batch>();
  private timer: NodeJS.Timeout | undefined;
  private nextId = 1;

  constructor(private st: State) {}

  create(tracks: TrackRec[], providers: string[]): Batch {
    const now = new Date().toISOString();
    const b: Batch = {
      id: `batch-${this.nextId++}`,
      providers: providers.length ? providers : ['*'],
      control_state: 'running',
      created_at: now,
      updated_at: now,
      items: tracks.map((t) => ({ track_id: t.id, state: 'pending', candidates: [], attempts: 0, apply_attempts: 0, applied_fields: [], pending_fields: [], applying: false })),
      apply_progress: null,
      applyQueue: [],
      started: Date.now(),
    };
    this.batches.set(b.id, b);
    this.schedule();
    return b;
  }

  get(id: string): Batch {
    const b = this.batches.get(id);
    if (!b) throw new HttpError(404, 'batch not found');
    return b;
  }

  /** The newest batch that still has work for the page. */
  active(): Batch | undefined {
    const list = [...this.batches.values()].reverse();
    return list.find((b) => b.control_state !== 'canceled' && (b.items.some((i) => i.state !== 'applied') || (b.apply_progress && !b.apply_progress.finished)));
  }

  control(b: Batch, action: 'pause' | 'resume' | 'cancel'): void {
    if (b.control_state === 'canceled') throw new HttpError(409, 'batch is canceled');
    b.control_state = action === 'pause' ? 'paused' : action === 'resume' ? 'running' : 'canceled';
    this.touch(b);
    this.schedule();
  }

  retryFailed(b: Batch): void {
    for (const i of b.items) if (i.state === 'failed') Object.assign(i, { state: 'pending', error: undefined });
    this.touch(b);
    this.schedule();
  }

  startApply(b: Batch, raw: unknown): ApplyProgress {
    if (!Array.isArray(raw) || raw.length === 0) throw new HttpError(400, 'invalid request body');
    if (b.apply_progress && !b.apply_progress.finished) throw new HttpError(409, 'batch apply already running');
    const queue: Batch['applyQueue'] = [];
    for (const e of raw as Record<string, unknown>[]) {
      const item = b.items.find((i) => i.track_id === e?.track_id);
      if (!item) throw new HttpError(400, `track not in batch: ${String(e?.track_id)}`);
      const index = Number(e.candidate_index ?? item.selected_candidate_index ?? 0);
      if (!Number.isInteger(index) || index < 0 || index >= item.candidates.length) throw new HttpError(400, 'invalid candidate_index');
      if (!Array.isArray(e.fields) || !e.fields.every(isMetaField)) throw new HttpError(400, 'invalid fields');
      queue.push({ track_id: item.track_id, candidate_index: index, fields: e.fields as MetaField[] });
    }
    // only a fully valid request marks items
    for (const q of queue) {
      const item = b.items.find((i) => i.track_id === q.track_id)!;
      item.applying = true;
      item.pending_fields = q.fields;
    }
    b.applyQueue = queue;
    b.apply_progress = { total: queue.length, completed: 0, succeeded: 0, retryable: 0, failed: 0, current: {}, finished: false, phase: 'preparing' };
    this.touch(b);
    this.schedule();
    return b.apply_progress;
  }

  editCandidate(b: Batch, trackId: string, index: unknown, metadata: unknown): void {
    const item = b.items.find((i) => i.track_id === trackId);
    if (!item) throw new HttpError(404, 'item not found');
    if (!Number.isInteger(index) || (index as number) < 0 || (index as number) >= item.candidates.length) throw new HttpError(400, 'invalid candidate_index');
    if (!metadata || typeof metadata !== 'object' || Array.isArray(metadata)) throw new HttpError(400, 'invalid request body');
    const cand = item.candidates[index as number];
    const id = String(cand.id ?? cand.candidate_id);
    const stored = this.st.candidates.get(id);
    const clean: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(metadata)) if (isMetaField(k) && v !== null && v !== '') clean[k] = v;
    if (stored) stored.metadata = clean;
    item.candidates[index as number] = { ...cand, metadata: clean, fields: undefined, differences: undefined, provider: cand.provider };
    item.selected_candidate_index = index as number;
    if (item.state === 'skipped') item.state = 'candidate';
    this.touch(b);
  }

  dismiss(b: Batch, pred: (i: BatchItem) => boolean): void {
    b.items = b.items.filter((i) => !pred(i));
    this.touch(b);
  }

  close(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  private touch(b: Batch): void {
    b.updated_at = new Date().toISOString();
  }

  private schedule(): void {
    if (this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      if (this.tick()) this.schedule();
    }, TICK_MS);
    this.timer.unref?.();
  }

  /** One step of every batch; answers whether work remains. */
  private tick(): boolean {
    let more = false;
    for (const b of this.batches.values()) {
      if (b.control_state !== 'running') continue;
      let budget = PER_TICK;
      for (const item of b.items) {
        if (budget === 0) break;
        if (item.state === 'searching') {
          this.search(b, item);
          budget--;
        } else if (item.state === 'pending') {
          item.state = 'searching';
          budget--;
        }
      }
      if (b.applyQueue.length) this.applyStep(b);
      if (b.items.some((i) => i.state === 'pending' || i.state === 'searching') || b.applyQueue.length) more = true;
      this.touch(b);
    }
    return more;
  }

  private search(b: Batch, item: BatchItem): void {
    item.attempts++;
    const t = this.st.library.byId.get(item.track_id);
    const h = hash32(`batch:${item.track_id}:${item.attempts}`, this.st.options.seed);
    if (!t || h % 11 === 0) {
      item.state = 'failed';
      item.error = t ? 'provider request timed out' : 'track not found';
      return;
    }
    // named sources answer under their own name; "*" means the built-in ones
    const providers = b.providers.includes('*') ? PROVIDERS : b.providers;
    item.candidates = makeCandidates(this.st, t, {}, 3, providers).map((c, i) => (i === 0 && h % 4 === 0 ? { ...c, confidence: 0.6 } : c));
    const top = Number(item.candidates[0].confidence);
    const settings = this.st.scrapeSettings;
    if ((top > 1 ? top / 100 : top) < settings.batch_minimum_confidence) {
      item.state = 'skipped';
      return;
    }
    item.selected_candidate_index = 0;
    item.state = 'candidate';
    if (settings.batch_auto_apply) {
      const c = item.candidates[0];
      item.applied_fields = applyCandidate(this.st, t, String(c.id ?? c.candidate_id), ['title', 'artist', 'album', 'year', 'genre']);
      item.state = 'applied';
    }
  }

  /** Applies a few queued items per tick; the phase shows what the server is doing meanwhile. */
  private applyStep(b: Batch): void {
    const p = b.apply_progress!;
    for (let n = 0; n < PER_TICK && b.applyQueue.length; n++) {
      const next = b.applyQueue.shift()!;
      const item = b.items.find((i) => i.track_id === next.track_id);
      const t = this.st.library.byId.get(next.track_id);
      p.current = t ? { id: t.id, title: t.title.text, artist: t.artist.text || undefined } : { id: next.track_id, title: '' };
      p.phase = PHASES[(p.completed + n) % PHASES.length];
      p.completed++;
      if (!item) continue;
      item.applying = false;
      item.apply_attempts++;
      try {
        if (!t) throw new HttpError(404, 'track not found');
        const c = item.candidates[next.candidate_index];
        item.applied_fields = applyCandidate(this.st, t, String(c.id ?? c.candidate_id), next.fields);
        item.pending_fields = [];
        item.error = undefined;
        item.state = 'applied';
        p.succeeded++;
      } catch (e) {
        item.error = e instanceof Error ? e.message : String(e);
        p.failed++;
      }
    }
    if (!b.applyQueue.length) {
      p.finished = true;
      p.current = {};
      p.phase = undefined;
      this.st.events.emit('library.updated', { reason: 'scrape-batch', batch_id: b.id });
    }
  }

  progressJson(b: Batch): Record<string, unknown> {
    const count = (s: ItemState) => b.items.filter((i) => i.state === s).length;
    const processed = b.items.length - count('pending') - count('searching');
    const elapsed = Math.max(1, (Date.now() - b.started) / 1000);
    const rate = Math.round((processed / elapsed) * 100) / 100;
    const remaining = b.items.length - processed;
    const cur = b.items.find((i) => i.state === 'searching');
    const t = cur ? this.st.library.byId.get(cur.track_id) : undefined;
    return {
      id: b.id,
      total: b.items.length,
      processed,
      pending: count('pending'),
      searching: count('searching'),
      failed: count('failed'),
      rate_per_second: rate,
      ...(remaining && rate ? { remaining_seconds: Math.ceil(remaining / rate) } : {}),
      control_state: b.control_state,
      current: t ? { id: t.id, title: t.title.text, artist: t.artist.text } : {},
    };
  }

  batchJson(b: Batch): Record<string, unknown> {
    const busy = b.control_state === 'running' && b.items.some((i) => i.state === 'pending' || i.state === 'searching');
    return {
      id: b.id,
      total: b.items.length,
      state: busy ? 'processing' : 'ready',
      created_at: b.created_at,
      updated_at: b.updated_at,
      providers: b.providers,
      control_state: b.control_state,
      apply_progress: b.apply_progress,
      items: b.items.map((i) => {
        const t = this.st.library.byId.get(i.track_id);
        return {
          track_id: i.track_id,
          track_title: t?.title.text,
          track_artist: t?.artist.text || undefined,
          track_album: t?.album.text || undefined,
          state: i.state,
          candidates: i.candidates,
          selected_candidate_index: i.selected_candidate_index,
          attempts: i.attempts,
          apply_attempts: i.apply_attempts,
          error: i.error,
          applied_fields: i.applied_fields,
          pending_fields: i.pending_fields,
          applying: i.applying,
        };
      }),
    };
  }
}
