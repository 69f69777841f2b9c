import type { LyricLine, LyricWord } from './types';

const LEAD = 0.08;

/** A line's time as a plain decimal, to the millisecond (an offset leaves float noise behind). */
export function secondsText(seconds: number): string {
  return String(Math.round(seconds * 1000) / 1000);
}

/** Index of the line being sung at `position` (80 ms early), or -1. */
export function currentLineIndex(lines: readonly LyricLine[], position: number): number {
  let current = -1;
  for (let i = 0; i < lines.length; i += 1) {
    const t = lines[i].time;
    if (t === undefined) continue;
    if (t > position + LEAD) break;
    current = i;
  }
  return current;
}

const CJK_CHAR = /[\u3400-\u9fff\uf900-\ufaff]/;
// `u`: a character outside the basic plane (an emoji) stays one token, not two halves.
const TOKEN = /[\u3400-\u9fff\uf900-\ufaff]|[A-Za-z]+|[0-9]+|\s+|[\s\S]/gu;

export function tokenWeight(token: string): number {
  const core = token.trim();
  if (CJK_CHAR.test(core) && core.length === 1) return 1;
  if (/^[A-Za-z]+$/.test(core)) {
    let count = Math.max(1, (core.match(/[aeiouy]+/gi) ?? []).length);
    const lower = core.toLowerCase();
    if (lower.endsWith('e') && !lower.endsWith('le') && count > 1) count -= 1;
    return Math.min(8, Math.max(1, count));
  }
  if (/^[0-9]+$/.test(core)) return 0.7 * core.length;
  return 0.35;
}

export function tokenize(text: string): string[] {
  const tokens: string[] = [];
  let space = '';
  for (const m of text.trim().matchAll(TOKEN)) {
    const piece = m[0];
    if (/^\s+$/.test(piece)) {
      space += piece;
      continue;
    }
    tokens.push(space + piece);
    space = '';
  }
  if (space && tokens.length > 0) tokens[tokens.length - 1] += space;
  return tokens;
}

/** Karaoke-style word timing for a line that has none, spread by syllable weight. */
export function simulateWords(line: LyricLine, nextTime: number | undefined, fallbackSpan = 4): LyricWord[] {
  if (line.time === undefined) return [];
  const tokens = tokenize(line.text);
  if (tokens.length === 0) return [];
  const weights = tokens.map(tokenWeight);
  const total = weights.reduce((a, b) => a + b, 0);
  const available = nextTime !== undefined && nextTime > line.time ? nextTime - line.time : fallbackSpan;
  const span = Math.min(0.45 * total, Math.max(0.2, available));
  const words: LyricWord[] = [];
  let cursor = line.time;
  tokens.forEach((text, i) => {
    const start = cursor;
    const nominal = i === tokens.length - 1 ? line.time! + span : start + (span * weights[i]) / total;
    words.push({ text, startTime: start, endTime: Math.max(nominal, start + 0.05) });
    cursor = nominal;
  });
  return words;
}

export type WordState = 'sung' | 'singing' | '';

export function wordState(word: LyricWord, position: number): WordState {
  if (position >= word.endTime) return 'sung';
  if (position >= word.startTime) return 'singing';
  return '';
}
