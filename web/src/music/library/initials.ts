// The A–Z + "#" rail built from the server's initials index.

export interface InitialEntry {
  initial: string;
  count: number;
  /** Absent when the server did not say where the letter starts. */
  offset?: number;
  track_id: string;
}

export const RAIL_LETTERS: readonly string[] = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ', '#'];

export interface RailLetter {
  letter: string;
  count: number;
  entry: InitialEntry | null;
  /** Where choosing the letter lands. */
  offset: number;
}

export function buildRail(entries: readonly InitialEntry[]): RailLetter[] {
  const byLetter = new Map<string, InitialEntry>();
  for (const entry of entries) {
    if (!byLetter.has(entry.initial)) byLetter.set(entry.initial, entry);
  }
  let before = 0;
  return RAIL_LETTERS.map((letter) => {
    const entry = byLetter.get(letter) ?? null;
    const count = entry?.count ?? 0;
    // Without its own offset a letter starts after every letter before it in the rail.
    const offset = entry?.offset ?? before;
    before += count;
    return { letter, count, entry, offset };
  });
}
