// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { mapIdChunks, splitIdBatches } from './batches';

const ids = (n: number, make = (i: number) => `t${i}`) => Array.from({ length: n }, (_, i) => make(i));
const sizes = (batches: string[][]) => batches.map((b) => b.length);

/** Length of the request target the batch would produce. */
const targetLength = (base: string, batch: string[]) =>
  `${new URL(base).pathname.replace(/\/+$/, '')}/api/v1/tracks?${new URLSearchParams({ ids: batch.join(',') })}`.length;

describe('splitIdBatches', () => {
  const base = 'http://nas.local/app/tunebarn';

  it.each([
    ['nothing', [], []],
    ['one', ['a'], [1]],
    ['200 short ids', ids(200), [200]],
    ['201 short ids', ids(201), [200, 1]],
    ['401 short ids', ids(401), [200, 200, 1]],
  ])('%s', (_name, input, expected) => {
    expect(sizes(splitIdBatches(input, base))).toEqual(expected);
  });

  it('splits long ids before the target passes 6000 characters', () => {
    const long = ids(10, (i) => `${i}`.padStart(1000, 'x'));
    const batches = splitIdBatches(long, base);
    expect(sizes(batches)).toEqual([5, 5]);
    for (const batch of batches) expect(targetLength(base, batch)).toBeLessThanOrEqual(6000);
    expect(batches.flat()).toEqual(long);
  });

  it('counts each comma as three characters and a base path toward the limit', () => {
    // prefix "/api/v1/tracks?" (15) + "ids=" (4) + n ids of 9 chars + (n-1) × 3 → 12n + 16 ≤ 6000
    const nine = ids(500, (i) => `${i}`.padStart(9, '0'));
    expect(sizes(splitIdBatches(nine, 'http://h'))[0]).toBe(200);
    const wide = ids(150, (i) => `${i}`.padStart(37, '0'));
    // 40n + 16 ≤ 6000 → 149
    expect(sizes(splitIdBatches(wide, 'http://h'))).toEqual([149, 1]);
    // A longer base path takes room from the ids: 40n + 16 + 200 ≤ 6000 → 144
    expect(sizes(splitIdBatches(wide, `http://h/${'p'.repeat(199)}/`))).toEqual([144, 6]);
  });

  it('counts form-encoded characters', () => {
    const spaced = ids(100, (i) => `a b/${i}`.padEnd(60, 'é'));
    for (const batch of splitIdBatches(spaced, base)) expect(targetLength(base, batch)).toBeLessThanOrEqual(6000);
  });

  it('gives an id longer than the limit a batch of its own', () => {
    const huge = 'z'.repeat(7000);
    expect(sizes(splitIdBatches(['a', huge, 'b'], base))).toEqual([1, 1, 1]);
  });
});

describe('mapIdChunks', () => {
  it('answers results in chunk order whatever order workers finish in', async () => {
    const input = ids(1000);
    const result = await mapIdChunks(input, async (chunk) => {
      await new Promise((resolve) => setTimeout(resolve, 1000 - Number(chunk[0].slice(1))));
      return chunk.map((id) => id.toUpperCase());
    });
    expect(result).toEqual(input.map((id) => id.toUpperCase()));
  });

  it.each([
    [1000, 4, 4],
    [1000, 2, 2],
    [1000, 0, 1],
    [1000, -3, 1],
    [300, 4, 2],
    [1000, 10, 5],
  ])('with %d ids and %d workers keeps at most %d chunks in flight', async (count, workers, bound) => {
    let inFlight = 0;
    let peak = 0;
    const seen: string[][] = [];
    await mapIdChunks(
      ids(count),
      async (chunk) => {
        inFlight++;
        peak = Math.max(peak, inFlight);
        seen.push(chunk);
        await new Promise((resolve) => setTimeout(resolve, 0));
        inFlight--;
        return [];
      },
      workers,
    );
    expect(peak).toBe(bound);
    expect(seen.every((chunk) => chunk.length <= 200)).toBe(true);
  });

  it('answers nothing for no ids without calling the worker', async () => {
    let called = false;
    expect(await mapIdChunks([], async () => ((called = true), []))).toEqual([]);
    expect(called).toBe(false);
  });

  it('fails when a chunk fails and starts no further chunks', async () => {
    const started: number[] = [];
    const run = mapIdChunks(
      ids(2000),
      async (chunk) => {
        const index = Number(chunk[0].slice(1)) / 200;
        started.push(index);
        if (index === 1) throw new Error('chunk 1');
        await new Promise((resolve) => setTimeout(resolve, 0));
        return chunk;
      },
      2,
    );
    await expect(run).rejects.toThrow('chunk 1');
    expect(started).toEqual([0, 1]);
  });
});
