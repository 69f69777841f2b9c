import type { ServerResponse } from 'node:http';
import { HttpError } from './http.js';
import type { TrackRec } from './library.js';
import { cachedSpeech, requestSpeech, speechMarks } from './speech.js';

export const SAMPLE_RATE = 8000;
const HEADER = 44;

/** A mono 16-bit PCM WAV of the track's tone, from `startMs` to its end. */
export function renderWav(t: Pick<TrackRec, 'durationMs' | 'toneHz'>, startMs = 0): Buffer {
  const total = Math.round((t.durationMs / 1000) * SAMPLE_RATE);
  const first = Math.min(total, Math.max(0, Math.round((startMs / 1000) * SAMPLE_RATE)));
  const n = total - first;
  const buf = Buffer.alloc(HEADER + n * 2);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + n * 2, 4);
  buf.write('WAVE', 8, 'ascii');
  buf.write('fmt ', 12, 'ascii');
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20); // PCM
  buf.writeUInt16LE(1, 22); // mono
  buf.writeUInt32LE(SAMPLE_RATE, 24);
  buf.writeUInt32LE(SAMPLE_RATE * 2, 28);
  buf.writeUInt16LE(2, 32);
  buf.writeUInt16LE(16, 34);
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(n * 2, 40);
  const w = (2 * Math.PI * t.toneHz) / SAMPLE_RATE;
  for (let i = 0; i < n; i++) {
    const s = first + i;
    // a soft pulse every second makes position audible; fades avoid clicks at the ends
    const sec = (s % SAMPLE_RATE) / SAMPLE_RATE;
    const pulse = 0.55 + 0.45 * Math.exp(-sec * 6);
    const edge = Math.min(1, s / 400, (total - s) / 400);
    buf.writeInt16LE(Math.round(Math.sin(w * s) * 9000 * pulse * edge), HEADER + i * 2);
  }
  return buf;
}

const cache = new Map<string, Buffer>();

/** Rendering is cheap but not free: keep the last few streams (browsers re-request ranges). */
export function cachedWav(t: TrackRec, startMs: number): Buffer {
  const marks = speechMarks(t);
  const spoken = marks ? marks.filter((m) => cachedSpeech(m.text)).length : 0;
  const key = `${t.id}:${t.toneHz}:${t.durationMs}:${startMs}:${spoken}`;
  let b = cache.get(key);
  if (!b) {
    b = renderWav(t, startMs);
    if (marks) speakInto(b, marks, startMs, t.durationMs);
    cache.set(key, b);
    if (cache.size > 24) cache.delete(cache.keys().next().value as string);
  }
  return b;
}

/**
 * Audiobook files: each chapter opens with its spoken title over a quieter tone. Speech not yet
 * made is asked for in the background; the file keeps its length either way.
 */
function speakInto(wav: Buffer, marks: { atMs: number; text: string }[], startMs: number, durationMs: number): void {
  const first = Math.round((startMs / 1000) * SAMPLE_RATE);
  const total = Math.round((durationMs / 1000) * SAMPLE_RATE);
  for (const m of marks) {
    const pcm = cachedSpeech(m.text);
    if (pcm === undefined) {
      requestSpeech(m.text, () => {});
      continue;
    }
    if (!pcm) continue;
    const at = Math.round((m.atMs / 1000) * SAMPLE_RATE);
    for (let i = 0; i < pcm.length; i++) {
      const s = at + i;
      if (s >= total) break;
      if (s < first) continue;
      const o = HEADER + (s - first) * 2;
      const mixed = Math.round(wav.readInt16LE(o) * 0.25 + pcm[i]);
      wav.writeInt16LE(Math.max(-32768, Math.min(32767, mixed)), o);
    }
  }
}

export type RangeResult = { kind: 'full' } | { kind: 'partial'; start: number; end: number } | { kind: 'unsatisfiable' };

/** Single byte range per RFC 9110; several ranges fall back to the whole body. */
export function parseRange(header: string | undefined, size: number): RangeResult {
  if (!header) return { kind: 'full' };
  const m = /^\s*bytes\s*=\s*(.+)$/i.exec(header);
  if (!m) return { kind: 'full' };
  const specs = m[1].split(',').map((s) => s.trim()).filter(Boolean);
  if (specs.length !== 1) return { kind: 'full' };
  const r = /^(\d*)\s*-\s*(\d*)$/.exec(specs[0]);
  if (!r || (r[1] === '' && r[2] === '')) return { kind: 'full' };
  if (r[1] === '') {
    const suffix = Number(r[2]);
    if (suffix === 0 || size === 0) return { kind: 'unsatisfiable' };
    return { kind: 'partial', start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(r[1]);
  let end = r[2] === '' ? size - 1 : Number(r[2]);
  if (r[2] !== '' && end < start) return { kind: 'full' };
  if (start >= size) return { kind: 'unsatisfiable' };
  end = Math.min(end, size - 1);
  return { kind: 'partial', start, end };
}

export function sendBytes(res: ServerResponse, body: Buffer, type: string, rangeHeader: string | undefined, head: boolean, extra: Record<string, string> = {}): void {
  const range = parseRange(rangeHeader, body.length);
  const common = { 'Content-Type': type, 'Accept-Ranges': 'bytes', 'Cache-Control': 'private, max-age=300', ...extra };
  if (range.kind === 'unsatisfiable') {
    res.writeHead(416, { ...common, 'Content-Range': `bytes */${body.length}`, 'Content-Length': 0 });
    res.end();
    return;
  }
  if (range.kind === 'partial') {
    const part = body.subarray(range.start, range.end + 1);
    res.writeHead(206, { ...common, 'Content-Range': `bytes ${range.start}-${range.end}/${body.length}`, 'Content-Length': part.length });
    res.end(head ? undefined : part);
    return;
  }
  res.writeHead(200, { ...common, 'Content-Length': body.length });
  res.end(head ? undefined : body);
}

export function parseStartMs(raw: string | null): number {
  if (raw === null || raw.trim() === '') return 0;
  const n = Number(raw);
  if (!Number.isFinite(n) || n < 0) throw new HttpError(400, 'invalid start_ms');
  return Math.round(n);
}
