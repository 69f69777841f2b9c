import { pairTranslations } from './pairing';
import type { LyricLine, LyricWord } from './types';

const TIME_TAG = /\[(\d{1,3}):(\d{2})(?:[.:](\d{1,3}))?\]/g;
const WORD_TAG = /<(\d{1,3}):(\d{2})(?:[.:](\d{1,3}))?>/g;
const LEADING_TIME_TAG = /^\[(\d{1,3}):(\d{2})(?:[.:](\d{1,3}))?\]/;
const OFFSET_TAG = /\[offset:\s*([+-]?\d+)\s*\]/i;
const YRC_HEAD = /^\[(\d+),(\d+)\]/;
const YRC_WORD = /\((\d+),(\d+),[^)]*\)([^(]*)/g;
const METADATA_START = /^\[[a-z]+:/i;

function tagSeconds(minutes: string, seconds: string, fraction: string | undefined): number {
  const frac = fraction ? Number(fraction) / 10 ** fraction.length : 0;
  return Number(minutes) * 60 + Number(seconds) + frac;
}

export function parseOffset(content: string): number {
  const m = OFFSET_TAG.exec(content);
  return m ? Number(m[1]) / 1000 : 0;
}

const shift = (t: number, offset: number) => Math.max(0, t + offset);

function parseYrc(line: string, index: number, offset: number): LyricLine | null {
  const head = YRC_HEAD.exec(line);
  if (!head) return null;
  const words: LyricWord[] = [];
  for (const m of line.slice(head[0].length).matchAll(YRC_WORD)) {
    if (!m[3]) continue;
    const start = shift(Number(m[1]) / 1000, offset);
    words.push({ text: m[3], startTime: start, endTime: start + Math.max(0.01, Number(m[2]) / 1000) });
  }
  const text = words.map((w) => w.text).join('').trim();
  if (words.length === 0 || !text) return null;
  const lineStart = Number(head[1]);
  const time = shift(lineStart / 1000, offset);
  const endTime = Math.max(time + 0.05, (lineStart + Number(head[2])) / 1000 + offset);
  return { id: `yrc-${index}`, time, endTime, text, words };
}

function parseAngleWords(line: string, index: number, offset: number): LyricLine | null {
  const tags = [...line.matchAll(WORD_TAG)];
  if (tags.length === 0) return null;
  const lead = LEADING_TIME_TAG.exec(line);
  const raw = tags.map((m) => {
    const from = (m.index ?? 0) + m[0].length;
    const next = line.indexOf('<', from);
    return { start: shift(tagSeconds(m[1], m[2], m[3]), offset), text: line.slice(from, next < 0 ? line.length : next) };
  });
  const words: LyricWord[] = [];
  raw.forEach((w, i) => {
    if (!w.text) return;
    const end = i + 1 < raw.length ? raw[i + 1].start : w.start + 0.5;
    words.push({ text: w.text, startTime: w.start, endTime: Math.max(end, w.start + 0.05) });
  });
  const text = words.map((w) => w.text).join('').trim();
  if (!text) return null;
  const time = lead ? shift(tagSeconds(lead[1], lead[2], lead[3]), offset) : words[0]?.startTime ?? 0;
  return { id: `enhanced-${index}`, time, endTime: words[words.length - 1].endTime, text, words };
}

function parseBracketWords(line: string, index: number, offset: number): LyricLine | null {
  const tags = [...line.matchAll(TIME_TAG)];
  if (tags.length < 2) return null;
  const raw = tags.map((m, i) => {
    const from = (m.index ?? 0) + m[0].length;
    const to = i + 1 < tags.length ? tags[i + 1].index ?? line.length : line.length;
    return { start: shift(tagSeconds(m[1], m[2], m[3]), offset), text: line.slice(from, to) };
  });
  if (!raw.slice(0, -1).some((w) => w.text.trim() !== '')) return null;
  const words: LyricWord[] = [];
  raw.forEach((w, i) => {
    if (!w.text) return;
    const end = i + 1 < raw.length ? raw[i + 1].start : w.start + 0.4;
    words.push({ text: w.text, startTime: w.start, endTime: Math.max(end, w.start + 0.05) });
  });
  const text = words.map((w) => w.text).join('').trim();
  if (!text) return null;
  return { id: `enhanced-bracket-${index}`, time: words[0].startTime, endTime: words[words.length - 1].endTime, text, words };
}

function parsePlain(line: string, index: number, offset: number): LyricLine[] {
  const tags = [...line.matchAll(TIME_TAG)];
  const rest = line.replace(TIME_TAG, '').trim();
  if (tags.length === 0) {
    if (!rest || METADATA_START.test(rest)) return [];
    return [{ id: `plain-${index}`, text: rest }];
  }
  return tags.map((m, tag) => ({
    id: `timed-${index}-${tag}`,
    time: shift(tagSeconds(m[1], m[2], m[3]), offset),
    text: rest || '♪',
  }));
}

/** Lyrics text (LRC, enhanced LRC, word-timed forms or plain text) → display lines. */
export function parseLyrics(content: string): LyricLine[] {
  if (!content) return [];
  const offset = parseOffset(content);
  const lines: LyricLine[] = [];
  content.split(/\r?\n/).forEach((source, index) => {
    const single = parseYrc(source, index, offset) ?? parseAngleWords(source, index, offset) ?? parseBracketWords(source, index, offset);
    if (single) lines.push(single);
    else lines.push(...parsePlain(source, index, offset));
  });
  if (!lines.some((l) => l.time !== undefined)) return lines;
  const sorted = lines
    .map((line, order) => ({ line, order }))
    .sort((a, b) => {
      const ta = a.line.time;
      const tb = b.line.time;
      if (ta === undefined && tb === undefined) return a.order - b.order;
      if (ta === undefined) return 1;
      if (tb === undefined) return -1;
      return ta - tb || a.order - b.order;
    })
    .map((x) => x.line);
  return pairTranslations(sorted);
}

export function hasTimedLine(lines: readonly LyricLine[]): boolean {
  return lines.some((l) => l.time !== undefined);
}
