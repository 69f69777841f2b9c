// Scrape candidates on screen: field selections, confidence and the candidate limit.
import { METADATA_FIELDS, type MetadataField, type ScrapeCandidate } from '../../../api/scrape';

export {
  computeDifferences,
  type CandidateMetadata,
  type FieldDifference,
  type ScrapeApplyResult,
  type ScrapeCandidate,
  type ScrapeSearchResult,
} from '../../../api/scrape';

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
