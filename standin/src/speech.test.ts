// @vitest-environment node
import { spawnSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { cachedWav, renderWav } from './audio.js';
import { generateBooks } from './books.js';
import { cachedSpeech, requestSpeech, speechMarks, toEightKhz } from './speech.js';

const hasEspeak = spawnSync('espeak-ng', ['--version']).status === 0;

function wav(rate: number, samples: number[], lengthFields = true): Buffer {
  const b = Buffer.alloc(44 + samples.length * 2);
  b.write('RIFF', 0, 'ascii');
  b.writeUInt32LE(lengthFields ? 36 + samples.length * 2 : 0x7ffff000, 4);
  b.write('WAVEfmt ', 8, 'ascii');
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * 2, 28);
  b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34);
  b.write('data', 36, 'ascii');
  b.writeUInt32LE(lengthFields ? samples.length * 2 : 0x7ffff000, 40);
  samples.forEach((s, i) => b.writeInt16LE(s, 44 + i * 2));
  return b;
}

describe('speech', () => {
  it.each([
    { name: '16 kHz halves', rate: 16000, input: [1, 2, 3, 4, 5, 6], want: [1, 3, 5] },
    { name: '8 kHz stays', rate: 8000, input: [7, 8, 9], want: [7, 8, 9] },
  ])('resamples a pipe WAV to 8 kHz: $name', ({ rate, input, want }) => {
    expect(Array.from(toEightKhz(wav(rate, input, false))!)).toEqual(want);
  });

  it.each([
    { name: 'not a WAV', data: Buffer.from('hello world, this is not audio at all, nothing here') },
    { name: 'a silly rate', data: wav(1000, [1, 2]) },
    { name: 'too short', data: Buffer.alloc(10) },
  ])('refuses $name', ({ data }) => {
    expect(toEightKhz(data)).toBeNull();
  });

  it('marks every chapter start of a shared file and keeps music silent of speech', () => {
    const { books, tracks } = generateBooks(8, 1);
    const shared = books.find((b) => new Set(b.chapters.map((c) => c.track_id)).size === 1 && b.chapters.length > 1)!;
    const file = tracks.find((t) => t.id === shared.chapters[0].track_id)!;
    expect(speechMarks(file)!.map((m) => m.atMs)).toEqual(shared.chapters.map((c) => c.start_ms));
    expect(speechMarks({})).toBeUndefined();
  });

  it('has one book of 3,000 chapters, one file each', () => {
    const { books } = generateBooks(8, 1);
    const long = books.find((b) => b.chapters.length === 3000)!;
    expect(new Set(long.chapters.map((c) => c.track_id)).size).toBe(3000);
  });

  it.skipIf(!hasEspeak)('speaks a chapter title into its file once espeak-ng made it, at the same length', async () => {
    const { tracks } = generateBooks(8, 1);
    const file = tracks[0];
    const mark = speechMarks(file)![0];
    await new Promise<void>((resolve) => {
      requestSpeech(mark.text, resolve);
      if (cachedSpeech(mark.text)) resolve();
    });
    const tone = renderWav(file);
    const spoken = cachedWav(file, 0);
    expect(spoken.length).toBe(tone.length);
    expect(spoken.equals(tone)).toBe(false);
  });
});
