// The one server record that governs background ingestion and scraping. Several screens edit
// parts of it; each writes the whole record back.
import type { ApiCore } from './core/apiCore';
import { flag, num, obj, pick, type Raw } from './model/coerce';

export interface ScrapeSettings {
  auto_scrape_enabled: boolean;
  minimum_confidence: number;
  batch_minimum_confidence: number;
  batch_auto_apply: boolean;
  write_source_tags: boolean;
  network_fill_enabled: boolean;
  word_by_word_enabled: boolean;
  processing_concurrency: number;
  ingest_concurrency: number;
  automatic_scrape_concurrency: number;
  batch_scrape_concurrency: number;
  batch_apply_concurrency: number;
  custom_source_requests_per_second: number;
}

export const PROCESSING_CONCURRENCY_MIN = 2;
export const PROCESSING_CONCURRENCY_MAX = 10;

export function clamp(value: number, min: number, max: number): number {
  return Math.max(min, Math.min(value, max));
}

/** 0 or missing gives the default, then the bounds apply. */
function bounded(raw: Raw, names: string[], fallback: number, min: number, max: number): number {
  return clamp(num(pick(raw, ...names)) || fallback, min, max);
}

export function readScrapeSettings(value: unknown): ScrapeSettings {
  const raw = obj(value);
  const confidence = num(pick(raw, 'minimum_confidence', 'minimumConfidence', 'confidence_threshold', 'confidenceThreshold')) || 0.75;
  const batchConfidence = num(pick(raw, 'batch_minimum_confidence', 'batchMinimumConfidence')) || confidence;
  return {
    auto_scrape_enabled: flag(pick(raw, 'auto_scrape_enabled', 'autoScrapeEnabled', 'enabled')),
    minimum_confidence: clamp(confidence, 0.75, 1),
    batch_minimum_confidence: clamp(batchConfidence, 0.75, 1),
    batch_auto_apply: flag(pick(raw, 'batch_auto_apply', 'batchAutoApply')),
    write_source_tags: flag(pick(raw, 'write_source_tags', 'writeSourceTags')),
    network_fill_enabled: flag(pick(raw, 'network_fill_enabled', 'networkFillEnabled')),
    word_by_word_enabled: flag(pick(raw, 'word_by_word_enabled', 'wordByWordEnabled'), true),
    processing_concurrency: bounded(raw, ['processing_concurrency', 'processingConcurrency', 'ingest_concurrency', 'ingestConcurrency'], 4, 2, 10),
    ingest_concurrency: bounded(raw, ['ingest_concurrency', 'ingestConcurrency'], 4, 1, 10),
    automatic_scrape_concurrency: bounded(raw, ['automatic_scrape_concurrency', 'automaticScrapeConcurrency'], 2, 1, 10),
    batch_scrape_concurrency: bounded(raw, ['batch_scrape_concurrency', 'batchScrapeConcurrency'], 2, 1, 10),
    batch_apply_concurrency: bounded(raw, ['batch_apply_concurrency', 'batchApplyConcurrency'], 2, 1, 4),
    custom_source_requests_per_second: bounded(raw, ['custom_source_requests_per_second', 'customSourceRequestsPerSecond'], 4, 1, 30),
  };
}

/** What a parallelism field holds after an entry: not a number or 0 count as the minimum. */
export function enteredConcurrency(entry: string | number): number {
  const n = typeof entry === 'number' ? entry : Number(entry.trim() === '' ? NaN : entry);
  if (!Number.isFinite(n) || n === 0) return PROCESSING_CONCURRENCY_MIN;
  return clamp(Math.round(n), PROCESSING_CONCURRENCY_MIN, PROCESSING_CONCURRENCY_MAX);
}

export function scrapeSettingsOps(core: ApiCore) {
  return {
    async scrapeAutomationSettings(call: { signal?: AbortSignal } = {}): Promise<ScrapeSettings> {
      return readScrapeSettings(await core.get('/api/v1/tracks/scrape/settings', { signal: call.signal }));
    },
    /** Sends all thirteen fields under their snake_case names. */
    async setScrapeAutomationSettings(settings: ScrapeSettings): Promise<ScrapeSettings> {
      const body: ScrapeSettings = { ...readScrapeSettings(settings) };
      return readScrapeSettings(await core.put('/api/v1/tracks/scrape/settings', body));
    },
  };
}
