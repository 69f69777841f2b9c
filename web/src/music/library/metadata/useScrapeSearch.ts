// Drawer search state: conditions, candidates, per-candidate field selections and applying.
// Each search is one entry of the answer cache; a newer search (or closing the drawer) drops the
// request of the one before.
import { useQuery } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';
import {
  type ApiClient,
  ApiError,
  describeError,
  type MetadataField,
  queryKeys,
  type ScrapeApplyResult,
  type ScrapeCandidate,
} from '../../../api';
import type { Track } from '../types';
import { applicableFields, drawerSelection, nextCandidateLimit } from './scrape';

export interface Conditions {
  title: string;
  artist: string;
  album: string;
}

export type DrawerStatus =
  | { kind: 'loading' }
  | { kind: 'error'; message: string; missingEndpoint: boolean }
  | { kind: 'ready'; candidates: ScrapeCandidate[] };

type Selections = Record<string, MetadataField[]>;

export function conditionsOf(track: Track): Conditions {
  return { title: track.title ?? '', artist: track.artist ?? '', album: track.album ?? '' };
}

function failure(error: unknown): DrawerStatus {
  const missing = error instanceof ApiError && (error.status === 404 || error.status === 405);
  return { kind: 'error', message: describeError(error), missingEndpoint: missing };
}

/** A search as sent: the conditions at the time, the candidate limit, and which press it was. */
interface Sent {
  conditions: Conditions;
  limit: number | null;
  press: number;
}

function initialSelections(candidates: readonly ScrapeCandidate[]): Selections {
  const out: Selections = {};
  candidates.forEach((c, i) => (out[candidateKey(c, i)] = drawerSelection(c)));
  return out;
}

const NO_CANDIDATES: ScrapeCandidate[] = [];

export function useScrapeDrawer(api: ApiClient, track: Track, onApplied: (message: string) => void) {
  // Opening for a track starts with that track's own tags (the drawer is mounted per track).
  const [conditions, setConditions] = useState<Conditions>(() => conditionsOf(track));
  const [sent, setSent] = useState<Sent>(() => ({ conditions: conditionsOf(track), limit: null, press: 0 }));
  const [applying, setApplying] = useState<string | null>(null);
  const [applyError, setApplyError] = useState<unknown>(null);

  const query = useQuery({
    queryKey: queryKeys.scrapeSearch(track.id, { ...sent.conditions, limit: sent.limit ?? undefined, press: sent.press }),
    queryFn: ({ signal }) => api.searchScrape(track, { ...sent.conditions, limit: sent.limit ?? undefined, signal }),
    // Every press asks the sources again; an answer nobody shows is not kept.
    gcTime: 0,
  });
  const candidates = query.status === 'success' ? query.data.candidates : NO_CANDIDATES;

  // Field choices belong to the answer they were made on: a new answer starts from its defaults.
  const [edited, setEdited] = useState<{ candidates: readonly ScrapeCandidate[]; selections: Selections } | null>(null);
  const selections = useMemo(
    () => (edited && edited.candidates === candidates ? edited.selections : initialSelections(candidates)),
    [edited, candidates],
  );

  const status: DrawerStatus = useMemo(() => {
    if (applyError !== null) return failure(applyError);
    if (query.isFetching || query.status === 'pending') return { kind: 'loading' };
    if (query.status === 'error') return failure(query.error);
    return { kind: 'ready', candidates };
  }, [applyError, query.isFetching, query.status, query.error, candidates]);

  const search = useCallback(
    (limit: number | null) => {
      setApplyError(null);
      setSent((s) => ({ conditions, limit, press: s.press + 1 }));
    },
    [conditions],
  );

  const more = useCallback(() => {
    const shown = status.kind === 'ready' ? status.candidates.length : 0;
    search(nextCandidateLimit(sent.limit, shown));
  }, [search, sent.limit, status]);

  const apply = useCallback(
    async (candidate: ScrapeCandidate, key: string, chosen: MetadataField[]) => {
      // A field the candidate has no value for is never sent: applying it could blank the track's own.
      const applicable = applicableFields(candidate);
      const fields = chosen.filter((f) => applicable.includes(f));
      if (fields.length === 0 || applying) return;
      setApplying(key);
      try {
        const result: ScrapeApplyResult = await api.applyScrape(track.id, candidate, fields);
        onApplied(result.message ?? `已从 ${candidate.provider} 应用 ${result.applied_fields.length} 个字段`);
      } catch (error) {
        setApplyError(error);
      } finally {
        setApplying(null);
      }
    },
    [api, track.id, applying, onApplied],
  );

  const edit = useCallback(
    (key: string, change: (current: MetadataField[]) => MetadataField[]) =>
      setEdited((prev) => {
        const base = prev && prev.candidates === candidates ? prev.selections : initialSelections(candidates);
        return { candidates, selections: { ...base, [key]: change(base[key] ?? []) } };
      }),
    [candidates],
  );

  const toggleField = useCallback(
    (key: string, field: MetadataField, on: boolean) =>
      edit(key, (current) => (on ? (current.includes(field) ? current : [...current, field]) : current.filter((f) => f !== field))),
    [edit],
  );

  const selectApplicable = useCallback((key: string, candidate: ScrapeCandidate) => edit(key, () => applicableFields(candidate)), [edit]);

  return { conditions, setConditions, status, selections, applying, search, more, apply, toggleField, selectApplicable };
}

/** Candidates without an id still need a stable key on screen. */
export function candidateKey(candidate: ScrapeCandidate, index: number): string {
  return candidate.id ? `id:${candidate.id}` : `at:${index}`;
}
