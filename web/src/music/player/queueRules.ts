import type { PlayMode } from './playModes';

export function uniqueIds(ids: readonly unknown[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const id of ids) {
    if (typeof id !== 'string' || id === '' || seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out;
}

/** The queue index a next/previous step lands on, or -1 for nothing. */
export function stepIndex(length: number, index: number, mode: PlayMode, direction: 1 | -1, random: () => number = Math.random): number {
  if (length <= 0) return -1;
  const base = index >= 0 && index < length ? index : direction > 0 ? 0 : length - 1;
  if (mode === 'single-loop') return base;
  if (mode === 'shuffle') {
    if (length === 1) return base;
    return (base + Math.floor(random() * (length - 1)) + 1) % length;
  }
  const target = base + direction;
  if (target >= 0 && target < length) return target;
  if (mode === 'list-loop') return direction > 0 ? 0 : length - 1;
  return -1;
}

/**
 * Moves (or inserts) an ID right after the current entry. Returns the new list and index;
 * the index follows the current entry's ID, or is capped when nothing is current.
 */
export function insertNext(ids: readonly string[], index: number, id: string): { ids: string[]; index: number } {
  const list = ids.slice();
  const currentId = index >= 0 && index < list.length ? list[index] : null;
  let current = currentId === null ? -1 : index;
  const existing = list.indexOf(id);
  if (existing >= 0) {
    if (existing === current) return { ids: list, index: current };
    list.splice(existing, 1);
    if (current >= 0 && existing <= current) current -= 1;
  }
  list.splice(current >= 0 ? current + 1 : 0, 0, id);
  if (currentId !== null) return { ids: list, index: list.indexOf(currentId) };
  const capped = Math.min(index, list.length - 1);
  return { ids: list, index: capped >= 0 ? capped : -1 };
}

/** A queue that holds the track, with the track's index; the track goes in front when missing. */
export function queueWithTrack(ids: readonly string[], trackId: string): { ids: string[]; index: number } {
  const list = uniqueIds(ids);
  const at = list.indexOf(trackId);
  if (at >= 0) return { ids: list, index: at };
  return { ids: [trackId, ...list], index: 0 };
}
