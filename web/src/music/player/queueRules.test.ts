import { describe, expect, it } from 'vitest';
import type { PlayMode } from './playModes';
import { nextPlayMode, parsePlayMode } from './playModes';
import { insertNext, queueWithTrack, stepIndex, uniqueIds } from './queueRules';

describe('stepIndex', () => {
  const mid = () => 0.5;
  it.each<[PlayMode, number, number, 1 | -1, number]>([
    ['order', 3, 0, 1, 1],
    ['order', 3, 2, 1, -1],
    ['order', 3, 0, -1, -1],
    ['order', 3, -1, 1, 1],
    ['order', 1, -1, 1, -1],
    ['order', 0, -1, 1, -1],
    ['list-loop', 3, 2, 1, 0],
    ['list-loop', 3, 0, -1, 2],
    ['list-loop', 3, -1, 1, 1],
    ['list-loop', 3, -1, -1, 1],
    ['list-loop', 1, -1, 1, 0],
    ['list-loop', 1, 0, -1, 0],
    ['single-loop', 3, 1, 1, 1],
    ['single-loop', 3, 1, -1, 1],
    ['single-loop', 3, 7, 1, 0],
    ['shuffle', 1, 0, 1, 0],
    ['shuffle', 0, -1, 1, -1],
  ])('%s n=%i i=%i dir=%i → %i', (mode, n, i, dir, expected) => {
    expect(stepIndex(n, i, mode, dir, mid)).toBe(expected);
  });

  it('shuffle never repeats the base and reaches every other entry', () => {
    for (const r of [0, 0.2, 0.49, 0.5, 0.99]) {
      const picked = stepIndex(5, 2, 'shuffle', 1, () => r);
      expect(picked).not.toBe(2);
      expect(picked).toBeGreaterThanOrEqual(0);
      expect(picked).toBeLessThan(5);
    }
    const seen = new Set([0, 0.25, 0.5, 0.75].map((r) => stepIndex(5, 2, 'shuffle', -1, () => r)));
    expect([...seen].sort()).toEqual([0, 1, 3, 4]);
  });

  it('shuffle with two entries alternates', () => {
    for (const r of [0, 0.5, 0.999]) {
      expect(stepIndex(2, 0, 'shuffle', 1, () => r)).toBe(1);
      expect(stepIndex(2, 1, 'shuffle', -1, () => r)).toBe(0);
    }
  });
});

describe('insertNext', () => {
  it.each<[string, string[], number, string, string[], number]>([
    ['new id after the current entry', ['a', 'b', 'c'], 1, 'x', ['a', 'b', 'x', 'c'], 1],
    ['front when nothing is current', ['a', 'b'], -1, 'x', ['x', 'a', 'b'], -1],
    ['into an empty queue', [], -1, 'x', ['x'], -1],
    ['entry two places before the current', ['a', 'b', 'c', 'd'], 2, 'a', ['b', 'c', 'a', 'd'], 1],
    ['entry right before the current', ['a', 'b', 'c'], 1, 'a', ['b', 'a', 'c'], 0],
    ['entry after the current', ['a', 'b', 'c', 'd'], 0, 'd', ['a', 'd', 'b', 'c'], 0],
    ['already next', ['a', 'b', 'c'], 0, 'b', ['a', 'b', 'c'], 0],
    ['the current onto itself', ['a', 'b', 'c'], 1, 'b', ['a', 'b', 'c'], 1],
    ['out-of-range index counts as none', ['a', 'b'], 5, 'x', ['x', 'a', 'b'], 2],
  ])('%s', (_name, ids, index, id, expectedIds, expectedIndex) => {
    expect(insertNext(ids, index, id)).toEqual({ ids: expectedIds, index: expectedIndex });
  });
});

describe('queue helpers', () => {
  it.each<[unknown[], string[]]>([
    [['a', 'b', 'a', '', 3, null, 'c'], ['a', 'b', 'c']],
    [[], []],
  ])('uniqueIds %j', (ids, expected) => {
    expect(uniqueIds(ids)).toEqual(expected);
  });

  it.each<[string[], string, string[], number]>([
    [['a', 'b'], 'b', ['a', 'b'], 1],
    [['a', 'b'], 'z', ['z', 'a', 'b'], 0],
    [[], 'z', ['z'], 0],
  ])('queueWithTrack %j + %s', (ids, id, expectedIds, index) => {
    expect(queueWithTrack(ids, id)).toEqual({ ids: expectedIds, index });
  });

  it.each([
    ['order', 'list-loop'],
    ['list-loop', 'single-loop'],
    ['single-loop', 'shuffle'],
    ['shuffle', 'order'],
  ] as const)('mode %s cycles to %s', (mode, next) => {
    expect(nextPlayMode(mode)).toBe(next);
  });

  it.each([['order', 'order'], ['random', 'list-loop'], [null, 'list-loop']])('stored mode %j reads as %s', (v, m) => {
    expect(parsePlayMode(v)).toBe(m);
  });
});
