import { HttpError } from './http.js';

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

export function defaultScrapeSettings(): ScrapeSettings {
  return {
    auto_scrape_enabled: true,
    minimum_confidence: 0.85,
    batch_minimum_confidence: 0.8,
    batch_auto_apply: false,
    write_source_tags: false,
    network_fill_enabled: true,
    word_by_word_enabled: true,
    processing_concurrency: 4,
    ingest_concurrency: 4,
    automatic_scrape_concurrency: 2,
    batch_scrape_concurrency: 2,
    batch_apply_concurrency: 2,
    custom_source_requests_per_second: 4,
  };
}

const BOUNDS: Partial<Record<keyof ScrapeSettings, [number, number]>> = {
  minimum_confidence: [0.75, 1],
  batch_minimum_confidence: [0.75, 1],
  processing_concurrency: [2, 10],
  ingest_concurrency: [1, 10],
  automatic_scrape_concurrency: [1, 10],
  batch_scrape_concurrency: [1, 10],
  batch_apply_concurrency: [1, 4],
  custom_source_requests_per_second: [1, 30],
};

/** Merges a written record onto the current one: flags must be booleans, numbers are clamped. */
export function mergeScrapeSettings(cur: ScrapeSettings, body: Record<string, unknown>): ScrapeSettings {
  const next = { ...cur };
  for (const key of Object.keys(cur) as (keyof ScrapeSettings)[]) {
    if (!(key in body) || body[key] === null) continue;
    const v = body[key];
    const bounds = BOUNDS[key];
    if (bounds) {
      if (typeof v !== 'number' || !Number.isFinite(v)) throw new HttpError(400, `invalid ${key}`);
      const n = key.endsWith('confidence') ? v : Math.round(v);
      (next[key] as number) = Math.max(bounds[0], Math.min(bounds[1], n));
    } else {
      if (typeof v !== 'boolean') throw new HttpError(400, `invalid ${key}`);
      (next[key] as boolean) = v;
    }
  }
  return next;
}
