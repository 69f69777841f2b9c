import type { ApiCore } from './core/apiCore';
import { LONG_TIMEOUT_MS } from './core/options';
import { apiPath } from './core/url';
import { list, num, obj, optNum, optText, pick, type Raw, text } from './model/coerce';
import { normalizeTrack, type Track } from './model/track';

/** Metadata fields in their fixed order (comparison rows, computed differences). */
export const METADATA_FIELDS = [
  'title',
  'artist',
  'album',
  'album_artist',
  'year',
  'track_number',
  'disc_number',
  'genre',
  'artwork_url',
  'lyrics',
] as const;

export type MetadataField = (typeof METADATA_FIELDS)[number];

export function isMetadataField(value: unknown): value is MetadataField {
  return typeof value === 'string' && (METADATA_FIELDS as readonly string[]).includes(value);
}

export type FieldValue = string | number | null;

export interface CandidateMetadata {
  title?: string;
  artist?: string;
  album?: string;
  album_artist?: string;
  year?: number;
  track_number?: number;
  disc_number?: number;
  genre?: string;
  artwork_url?: string;
  lyrics?: string;
}

export interface FieldDifference {
  field: MetadataField;
  current: FieldValue;
  candidate: FieldValue;
  changed: boolean;
}

export interface ScrapeCandidate {
  id: string;
  provider: string;
  /** 0…1 */
  confidence: number;
  metadata: CandidateMetadata;
  differences: FieldDifference[];
  source_url?: string;
}

export interface ScrapeSearchResult {
  track_id: string;
  candidates: ScrapeCandidate[];
  searched_at?: string;
}

export interface ScrapeApplyResult {
  track: Track;
  provider: string;
  applied_fields: MetadataField[];
  applied_at: string;
  message?: string;
}

/** What a track is compared with: only identity and the ten fields matter. */
export type ComparedTrack = Pick<Track, 'id'> & Partial<Track>;

export interface ScrapeConditions {
  title?: string;
  artist?: string;
  album?: string;
  /** Only when more candidates than the server's default are wanted. */
  limit?: number;
  signal?: AbortSignal;
}

export interface TrackMetadataEdit {
  title: string;
  artist: string;
  album: string;
  album_artist: string;
  genre: string;
  artwork_url: string;
  year?: number;
  track_number?: number;
  disc_number?: number;
}

const asText = (value: FieldValue) => (value == null ? '' : String(value));

export function valuesDiffer(current: FieldValue, candidate: FieldValue): boolean {
  return asText(current) !== asText(candidate);
}

/** Current values of a track; lyrics are never known locally. */
export function currentValues(track: Partial<Track>): Record<MetadataField, FieldValue> {
  return {
    title: track.title ?? null,
    artist: track.artist ?? null,
    album: track.album ?? null,
    album_artist: track.album_artist ?? null,
    year: track.year ?? null,
    track_number: track.track_number ?? null,
    disc_number: track.disc_number ?? null,
    genre: track.genre ?? null,
    artwork_url: track.artwork_url ?? null,
    lyrics: null,
  };
}

export function computeDifferences(track: Partial<Track>, metadata: CandidateMetadata): FieldDifference[] {
  const current = currentValues(track);
  const out: FieldDifference[] = [];
  for (const field of METADATA_FIELDS) {
    const candidate = metadata[field];
    if (candidate === undefined) continue;
    out.push({ field, current: current[field], candidate, changed: valuesDiffer(current[field], candidate) });
  }
  return out;
}

export function readCandidateMetadata(value: unknown): CandidateMetadata {
  const raw = obj(value);
  const out: CandidateMetadata = {};
  const texts: Array<[keyof CandidateMetadata, unknown]> = [
    ['title', raw.title],
    ['artist', raw.artist],
    ['album', raw.album],
    ['album_artist', pick(raw, 'album_artist', 'albumArtist')],
    ['genre', raw.genre],
    ['artwork_url', pick(raw, 'artwork_url', 'artworkUrl')],
    ['lyrics', raw.lyrics],
  ];
  for (const [field, v] of texts) {
    const t = optText(v);
    if (t !== undefined) (out as Record<string, unknown>)[field] = t;
  }
  const numbers: Array<[keyof CandidateMetadata, unknown]> = [
    ['year', raw.year],
    ['track_number', pick(raw, 'track_number', 'trackNumber')],
    ['disc_number', pick(raw, 'disc_number', 'discNumber')],
  ];
  for (const [field, v] of numbers) {
    const n = optNum(v);
    if (n !== undefined) (out as Record<string, unknown>)[field] = n;
  }
  return out;
}

const fieldValue = (value: unknown): FieldValue => (typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value)) ? value : null);

function readDifference(value: unknown): FieldDifference | null {
  const raw = obj(value);
  if (!isMetadataField(raw.field)) return null;
  const current = fieldValue(raw.current);
  const candidate = fieldValue(raw.candidate);
  const changed = typeof raw.changed === 'boolean' ? raw.changed : valuesDiffer(current, candidate);
  return { field: raw.field, current, candidate, changed };
}

/** Confidence as 0…1; values above 1 are percentages. */
export function readConfidence(value: unknown): number {
  const c = num(value);
  if (c > 1) return Math.min(c / 100, 1);
  return Math.min(Math.max(c, 0), 1);
}

export function normalizeScrapeCandidate(value: unknown, track: ComparedTrack): ScrapeCandidate {
  const raw = obj(value);
  const metadata = readCandidateMetadata(pick(raw, 'metadata') ?? raw.fields);
  const differences = list(raw.differences)
    .map(readDifference)
    .filter((d): d is FieldDifference => d !== null);
  const out: ScrapeCandidate = {
    id: text(pick(raw, 'id', 'candidate_id', 'candidateId')),
    provider: text(raw.provider, 'unknown'),
    confidence: readConfidence(raw.confidence),
    metadata,
    differences: differences.length > 0 ? differences : computeDifferences(track, metadata),
  };
  const source = optText(pick(raw, 'source_url', 'sourceUrl'));
  if (source !== undefined) out.source_url = source;
  return out;
}

export function readScrapeSearchResult(value: unknown, track: ComparedTrack): ScrapeSearchResult {
  const raw = obj(value);
  const items = Array.isArray(raw.candidates) ? raw.candidates : list(raw.results);
  const out: ScrapeSearchResult = {
    track_id: text(pick(raw, 'track_id', 'trackId'), track.id),
    candidates: items.map((item) => normalizeScrapeCandidate(item, track)),
  };
  const searched = optText(pick(raw, 'searched_at', 'searchedAt'));
  if (searched !== undefined) out.searched_at = searched;
  return out;
}

function appliedFields(raw: Raw, fallback: MetadataField[]): MetadataField[] {
  return Array.isArray(raw.applied_fields) ? raw.applied_fields.filter(isMetadataField) : fallback;
}

export function readScrapeApplyResult(value: unknown, base: string, sent: { provider: string; fields: MetadataField[] }): ScrapeApplyResult {
  const raw = obj(value);
  const out: ScrapeApplyResult = {
    track: normalizeTrack(raw.track, base),
    provider: text(raw.provider, sent.provider),
    applied_fields: appliedFields(raw, sent.fields),
    applied_at: text(pick(raw, 'applied_at', 'appliedAt'), new Date().toISOString()),
  };
  const message = optText(raw.message);
  if (message !== undefined) out.message = message;
  return out;
}

export function readManualEditResult(value: unknown, base: string): ScrapeApplyResult {
  const raw = obj(value);
  return {
    track: normalizeTrack(raw.track, base),
    provider: text(raw.provider, 'manual'),
    applied_fields: appliedFields(raw, []),
    applied_at: text(raw.applied_at, new Date().toISOString()),
  };
}

/** Body of a manual edit: the numbers only when set. */
export function metadataEditBody(edit: TrackMetadataEdit): Record<string, string | number> {
  const body: Record<string, string | number> = {
    title: edit.title,
    artist: edit.artist,
    album: edit.album,
    album_artist: edit.album_artist,
    genre: edit.genre,
    artwork_url: edit.artwork_url,
  };
  for (const key of ['year', 'track_number', 'disc_number'] as const) {
    const n = edit[key];
    if (typeof n === 'number' && Number.isFinite(n)) body[key] = n;
  }
  return body;
}

export function scrapeSearchBody(conditions: ScrapeConditions): Record<string, string | number> {
  const body: Record<string, string | number> = {};
  for (const key of ['title', 'artist', 'album'] as const) {
    const value = conditions[key]?.trim();
    if (value) body[key] = value;
  }
  if (conditions.limit !== undefined && conditions.limit > 0) body.limit = conditions.limit;
  return body;
}

export function scrapeOps(core: ApiCore) {
  return {
    async searchScrape(track: ComparedTrack, conditions: ScrapeConditions = {}): Promise<ScrapeSearchResult> {
      const answer = await core.post(apiPath`/api/v1/tracks/${track.id}/scrape/search`, scrapeSearchBody(conditions), {
        timeoutMs: LONG_TIMEOUT_MS,
        signal: conditions.signal,
      });
      return readScrapeSearchResult(answer, track);
    },
    async applyScrape(trackId: string, candidate: Pick<ScrapeCandidate, 'id' | 'provider'>, fields: MetadataField[]): Promise<ScrapeApplyResult> {
      const sent = { candidate_id: candidate.id, provider: candidate.provider, fields };
      const answer = await core.post(apiPath`/api/v1/tracks/${trackId}/scrape/apply`, sent, { timeoutMs: LONG_TIMEOUT_MS });
      return readScrapeApplyResult(answer, core.base, { provider: candidate.provider, fields });
    },
    async updateTrackMetadata(trackId: string, edit: TrackMetadataEdit): Promise<ScrapeApplyResult> {
      const answer = await core.put(apiPath`/api/v1/tracks/${trackId}/metadata`, metadataEditBody(edit));
      return readManualEditResult(answer, core.base);
    },
  };
}
