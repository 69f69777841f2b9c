// Drawer search state: conditions, candidates, per-candidate field selections and applying.
import { useCallback, useEffect, useRef, useState } from 'react';
import { type ApiClient, ApiError, describeError, type MetadataField, type ScrapeApplyResult, type ScrapeCandidate } from '../../../api';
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

export function conditionsOf(track: Track): Conditions {
  return { title: track.title ?? '', artist: track.artist ?? '', album: track.album ?? '' };
}

function failure(error: unknown): DrawerStatus {
  const missing = error instanceof ApiError && (error.status === 404 || error.status === 405);
  return { kind: 'error', message: describeError(error), missingEndpoint: missing };
}

export function useScrapeDrawer(api: ApiClient, track: Track, onApplied: (message: string) => void) {
  const [conditions, setConditions] = useState<Conditions>(() => conditionsOf(track));
  const [status, setStatus] = useState<DrawerStatus>({ kind: 'loading' });
  const [selections, setSelections] = useState<Record<string, MetadataField[]>>({});
  const [applying, setApplying] = useState<string | null>(null);
  const limitRef = useRef<number | null>(null);
  const generation = useRef(0);
  const conditionsRef = useRef(conditions);
  conditionsRef.current = conditions;

  const search = useCallback(
    async (limit: number | null) => {
      const mine = ++generation.current;
      limitRef.current = limit;
      setStatus({ kind: 'loading' });
      try {
        const result = await api.searchScrape(track, { ...conditionsRef.current, limit: limit ?? undefined });
        if (mine !== generation.current) return;
        const next: Record<string, MetadataField[]> = {};
        result.candidates.forEach((c, i) => (next[candidateKey(c, i)] = drawerSelection(c)));
        setSelections(next);
        setStatus({ kind: 'ready', candidates: result.candidates });
      } catch (error) {
        if (mine === generation.current) setStatus(failure(error));
      }
    },
    [api, track],
  );

  // Opening for a track starts over with that track's own tags.
  useEffect(() => {
    conditionsRef.current = conditionsOf(track);
    setConditions(conditionsRef.current);
    void search(null);
    return () => {
      generation.current++;
    };
  }, [track, search]);

  const more = useCallback(() => {
    const shown = status.kind === 'ready' ? status.candidates.length : 0;
    void search(nextCandidateLimit(limitRef.current, shown));
  }, [search, status]);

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
        generation.current++;
        setStatus(failure(error));
      } finally {
        setApplying(null);
      }
    },
    [api, track.id, applying, onApplied],
  );

  const toggleField = useCallback((key: string, field: MetadataField, on: boolean) => {
    setSelections((all) => {
      const current = all[key] ?? [];
      const next = on ? (current.includes(field) ? current : [...current, field]) : current.filter((f) => f !== field);
      return { ...all, [key]: next };
    });
  }, []);

  const selectApplicable = useCallback((key: string, candidate: ScrapeCandidate) => {
    setSelections((all) => ({ ...all, [key]: applicableFields(candidate) }));
  }, []);

  return { conditions, setConditions, status, selections, applying, search, more, apply, toggleField, selectApplicable };
}

/** Candidates without an id still need a stable key on screen. */
export function candidateKey(candidate: ScrapeCandidate, index: number): string {
  return candidate.id ? `id:${candidate.id}` : `at:${index}`;
}
