// Scrape candidates: comparison against a track, field selections and confidence.
import type { Track } from '../types';
import { METADATA_FIELDS, type MetadataField } from './fields';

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
  track: Track | null;
  provider: string;
  applied_fields: MetadataField[];
  applied_at: string;
  message?: string;
}

const asText = (value: FieldValue) => (value == null ? '' : String(value));

export function valuesDiffer(current: FieldValue, candidate: FieldValue): boolean {
  return asText(current) !== asText(candidate);
}

/** The current values a candidate is compared with; lyrics are never known locally. */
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

/** Fields whose candidate value is neither null nor empty. */
export function applicableFields(candidate: ScrapeCandidate): MetadataField[] {
  return METADATA_FIELDS.filter((field) => {
    const diff = candidate.differences.find((d) => d.field === field);
    const value = diff ? diff.candidate : (candidate.metadata[field] ?? null);
    return value != null && value !== '';
  });
}

export function changedFields(candidate: ScrapeCandidate): MetadataField[] {
  return candidate.differences.filter((d) => d.changed).map((d) => d.field);
}

/** Drawer default: the changed fields, else all ten. */
export function drawerSelection(candidate: ScrapeCandidate): MetadataField[] {
  const changed = changedFields(candidate);
  return changed.length > 0 ? changed : [...METADATA_FIELDS];
}

/** Section / review default: the changed fields, else every compared field. */
export function sectionSelection(candidate: ScrapeCandidate): MetadataField[] {
  const changed = changedFields(candidate);
  return changed.length > 0 ? changed : candidate.differences.map((d) => d.field);
}

export function confidencePercent(confidence: number): number {
  return Math.round(confidence * 100);
}

/** Limit for "请求更多候选": ten more than were asked for or are shown. */
export function nextCandidateLimit(previous: number | null, shown: number): number {
  return Math.max(previous ?? 0, shown) + 10;
}
