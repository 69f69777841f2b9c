import { spawn } from 'node:child_process';

/** A spoken line at a place in an audio file. */
export interface SpeechMark {
  atMs: number;
  text: string;
}

const marks = new WeakMap<object, SpeechMark[]>();

/** Audiobook files announce their chapters; music files have no marks and stay tones. */
export function setSpeechMarks(file: object, list: SpeechMark[]): void {
  marks.set(file, list);
}

export function speechMarks(file: object): SpeechMark[] | undefined {
  return marks.get(file);
}

const MAX_TEXT = 120;
const MAX_SPEECH_SAMPLES = 8000 * 12; // at most 12 s of speech per line
const MAX_CACHED = 2000;
const spoken = new Map<string, Int16Array | null>();
const queue: { text: string; done: () => void }[] = [];
let running = false;
let available: boolean | undefined;

/** The speech of `text` at `rate` Hz, when espeak-ng has already made it; null when it failed. */
export function cachedSpeech(text: string): Int16Array | null | undefined {
  return spoken.get(text.slice(0, MAX_TEXT));
}

/**
 * Asks for the speech of `text` in the background (one espeak-ng at a time; without espeak-ng the
 * stand-in plays tones). `done` runs once it is ready.
 */
export function requestSpeech(text: string, done: () => void): void {
  const key = text.slice(0, MAX_TEXT);
  if (spoken.has(key) || available === false) return;
  if (queue.length > 200) return;
  queue.push({ text: key, done });
  if (!running) void drain();
}

async function drain(): Promise<void> {
  running = true;
  while (queue.length) {
    const job = queue.shift()!;
    if (spoken.has(job.text)) continue;
    const pcm = await speak(job.text);
    if (pcm === undefined) {
      available = false;
      queue.length = 0;
      break;
    }
    if (spoken.size >= MAX_CACHED) spoken.delete(spoken.keys().next().value as string);
    spoken.set(job.text, pcm);
    job.done();
  }
  running = false;
}

/** Speech as 8 kHz mono samples; undefined when espeak-ng is missing, null when it failed. */
function speak(text: string): Promise<Int16Array | null | undefined> {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn('espeak-ng', ['-v', 'cmn', '-s', '175', '--stdout', text], { stdio: ['ignore', 'pipe', 'ignore'] });
    } catch {
      resolve(undefined);
      return;
    }
    const chunks: Buffer[] = [];
    let size = 0;
    const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
    child.stdout.on('data', (c: Buffer) => {
      size += c.length;
      if (size > 4 * 1024 * 1024) child.kill('SIGKILL');
      else chunks.push(c);
    });
    child.on('error', (e: NodeJS.ErrnoException) => {
      clearTimeout(timer);
      resolve(e.code === 'ENOENT' ? undefined : null);
    });
    child.on('close', (code) => {
      clearTimeout(timer);
      if (code !== 0) return resolve(null);
      resolve(toEightKhz(Buffer.concat(chunks)));
    });
  });
}

/** espeak-ng writes 16-bit mono WAV (its length fields unset on a pipe): resample to 8 kHz. */
export function toEightKhz(wav: Buffer): Int16Array | null {
  if (wav.length < 44 || wav.toString('ascii', 0, 4) !== 'RIFF') return null;
  const rate = wav.readUInt32LE(24);
  const bits = wav.readUInt16LE(34);
  const channels = wav.readUInt16LE(22);
  if (bits !== 16 || channels !== 1 || rate < 8000 || rate > 96_000) return null;
  const at = wav.indexOf('data', 12, 'ascii');
  if (at < 0) return null;
  const start = at + 8;
  const n = Math.floor((wav.length - start) / 2);
  const out = new Int16Array(Math.min(MAX_SPEECH_SAMPLES, Math.floor((n * 8000) / rate)));
  for (let i = 0; i < out.length; i++) out[i] = wav.readInt16LE(start + 2 * Math.min(n - 1, Math.floor((i * rate) / 8000)));
  return out;
}
