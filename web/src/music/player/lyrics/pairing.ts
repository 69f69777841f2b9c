import type { LyricLine } from './types';

const CJK = /[\u3400-\u9fff\uf900-\ufaff]/;
const LATIN = /[A-Za-z]/;
const NOTE_MIN = 0.001;
const NOTE_MAX = 0.7;
const TOLERANCE = 0.08;

export function isLanguagePair(a: string, b: string): boolean {
  return (CJK.test(a) && LATIN.test(b)) || (CJK.test(b) && LATIN.test(a));
}

/** The delay at which this file usually places a translation after its line, if there is one. */
export function typicalDelay(lines: readonly LyricLine[]): number | null {
  const notes: Array<{ d: number; at: number }> = [];
  for (let i = 1; i < lines.length; i += 1) {
    const a = lines[i - 1];
    const b = lines[i];
    if (a.time === undefined || b.time === undefined) continue;
    const d = b.time - a.time;
    if (d >= NOTE_MIN && d <= NOTE_MAX && isLanguagePair(a.text, b.text)) notes.push({ d, at: a.time });
  }
  if (notes.length < 6) return null;
  let best: typeof notes = [];
  for (const note of notes) {
    const group = notes.filter((n) => Math.abs(n.d - note.d) <= TOLERANCE);
    if (group.length > best.length) best = group;
  }
  if (best.length < 6 || best.length * 2 < notes.length) return null;
  const times = best.map((n) => n.at);
  if (Math.max(...times) - Math.min(...times) < 20) return null;
  const ds = best.map((n) => n.d).sort((x, y) => x - y);
  return ds[Math.floor(ds.length / 2)];
}

/** Merges translation lines into the line they translate, as its secondary text. */
export function pairTranslations(sorted: readonly LyricLine[]): LyricLine[] {
  const delay = typicalDelay(sorted);
  const out: LyricLine[] = [];
  for (const line of sorted) {
    const prev = out[out.length - 1];
    if (prev && prev.time !== undefined && line.time !== undefined && prev.secondaryText === undefined && isLanguagePair(prev.text, line.text)) {
      const d = line.time - prev.time;
      if (Math.abs(d) < NOTE_MIN || (delay !== null && Math.abs(d - delay) <= TOLERANCE)) {
        out[out.length - 1] = { ...prev, secondaryText: line.text };
        continue;
      }
    }
    out.push(line);
  }
  return out;
}
