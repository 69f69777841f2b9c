import type { ApiCore } from './core/apiCore';
import { LONG_TIMEOUT_MS } from './core/options';
import { apiPath } from './core/url';
import { flag, num, obj, optText, text } from './model/coerce';
import { isMetadataField, type MetadataField } from './scrape';

/** The track a background job is working on. */
export interface ProgressCurrent {
  id: string;
  title: string;
  artist?: string;
}

/** The server applying a batch's reviewed candidates in the background. */
export interface ApplyProgress {
  total: number;
  completed: number;
  succeeded: number;
  retryable: number;
  failed: number;
  current?: ProgressCurrent;
  finished: boolean;
  error?: string;
  /** The step the server is at for the current track. */
  phase?: string;
}

/** One reviewed item of a batch: which candidate, and which of its fields. */
export interface BatchApplyItem {
  track_id: string;
  candidate_index: number;
  fields: readonly MetadataField[];
}

/** Absent unless the server sends an object with at least one key. */
export function readProgressCurrent(value: unknown): ProgressCurrent | undefined {
  if (typeof value !== 'object' || value === null || Array.isArray(value) || Object.keys(value).length === 0) return undefined;
  const raw = obj(value);
  const out: ProgressCurrent = { id: text(raw.id), title: text(raw.title) };
  const artist = optText(raw.artist);
  if (artist !== undefined) out.artist = artist;
  return out;
}

export function readApplyProgress(value: unknown): ApplyProgress {
  const raw = obj(value);
  const out: ApplyProgress = {
    total: num(raw.total),
    completed: num(raw.completed),
    succeeded: num(raw.succeeded),
    retryable: num(raw.retryable),
    failed: num(raw.failed),
    finished: flag(raw.finished),
  };
  const current = readProgressCurrent(raw.current);
  if (current) out.current = current;
  const error = optText(raw.error);
  if (error !== undefined) out.error = error;
  const phase = optText(raw.phase);
  if (phase !== undefined) out.phase = phase;
  return out;
}

/** Only the ten metadata fields are ever sent, each once. */
export function batchApplyBody(items: readonly BatchApplyItem[]): { items: Array<{ track_id: string; candidate_index: number; fields: MetadataField[] }> } {
  return {
    items: items.map((item) => ({
      track_id: item.track_id,
      candidate_index: item.candidate_index,
      fields: [...new Set(item.fields.filter(isMetadataField))],
    })),
  };
}

export function scrapeBatchOps(core: ApiCore) {
  return {
    /** Starts the background apply of reviewed items; answers its first progress. */
    async applyScrapeBatch(batchId: string, items: readonly BatchApplyItem[]): Promise<ApplyProgress> {
      const answer = await core.post(apiPath`/api/v1/tracks/scrape/batches/${batchId}/apply`, batchApplyBody(items), { timeoutMs: LONG_TIMEOUT_MS });
      return readApplyProgress(answer);
    },
  };
}
