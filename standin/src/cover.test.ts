// @vitest-environment node
import { inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { coverPng } from './cover.js';

function chunks(png: Buffer) {
  const out: { type: string; data: Buffer }[] = [];
  for (let at = 8; at < png.length; ) {
    const len = png.readUInt32BE(at);
    out.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + len) });
    at += 12 + len;
  }
  return out;
}

describe('coverPng', () => {
  it.each([1, 16, 128, 300])('is a well-formed %i px square PNG', (size) => {
    const png = coverPng(200, size);
    expect(png.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
    const parts = chunks(png);
    expect(parts.map((c) => c.type)).toEqual(['IHDR', 'IDAT', 'IEND']);
    expect(parts[0].data.readUInt32BE(0)).toBe(size);
    expect(parts[0].data.readUInt32BE(4)).toBe(size);
    expect(inflateSync(parts[1].data).length).toBe((size * 3 + 1) * size);
  });

  it('gives different tracks different colours and the same track the same bytes', () => {
    expect(coverPng(10, 16).equals(coverPng(10, 16))).toBe(true);
    expect(coverPng(10, 16).equals(coverPng(130, 16))).toBe(false);
    expect(coverPng(-20, 16).equals(coverPng(340, 16))).toBe(true);
  });
});
