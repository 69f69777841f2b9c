// Tracks for an ordered ID list, from what is already known (the loaded page, a by-ID cache) and
// otherwise through the player's by-ID lookup. Unresolved IDs are left out until they resolve.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { Track } from '../types';
import type { BoundedMap } from './boundedMap';

/** IDs per lookup: the player's own track cache holds 3000, so a lookup must stay well below it. */
export const RESOLVE_SLICE = 1000;

export type Resolver = (ids: readonly string[]) => Promise<Track[]>;

export function useResolvedTracks(
  ids: readonly string[],
  resolve: Resolver | undefined,
  known: readonly Track[],
  cache: BoundedMap<string, Track>,
): { tracks: Track[]; resolving: boolean } {
  // The tracks of the list being shown, whatever the shared cache lets go of.
  const mine = useRef(new Map<string, Track>());
  const [version, setVersion] = useState(0);
  const [resolving, setResolving] = useState(false);

  const knownById = useMemo(() => new Map(known.map((t) => [t.id, t])), [known]);

  useEffect(() => {
    const wanted = new Set(ids);
    for (const id of [...mine.current.keys()]) if (!wanted.has(id)) mine.current.delete(id);
    const missing: string[] = [];
    for (const id of ids) {
      if (mine.current.has(id)) continue;
      const hit = knownById.get(id) ?? cache.get(id);
      if (hit) mine.current.set(id, hit);
      else missing.push(id);
    }
    setVersion((v) => v + 1);
    if (!resolve || missing.length === 0) return;
    let cancelled = false;
    setResolving(true);
    void (async () => {
      for (let i = 0; i < missing.length && !cancelled; i += RESOLVE_SLICE) {
        try {
          const found = await resolve(missing.slice(i, i + RESOLVE_SLICE));
          if (cancelled) return;
          for (const t of found) {
            mine.current.set(t.id, t);
            cache.set(t.id, t);
          }
          setVersion((v) => v + 1);
        } catch {
          // left out until a later list asks again
        }
      }
      if (!cancelled) setResolving(false);
    })();
    return () => {
      cancelled = true;
      setResolving(false);
    };
  }, [ids, resolve, knownById, cache]);

  const tracks = useMemo(() => {
    void version;
    const out: Track[] = [];
    for (const id of ids) {
      const t = mine.current.get(id);
      if (t) out.push(t);
    }
    return out;
  }, [ids, version]);

  return { tracks, resolving };
}
