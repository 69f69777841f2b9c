// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildRail } from './initials';

describe('buildRail', () => {
  const rail = buildRail([
    { initial: 'A', count: 10, offset: 0, track_id: 'a1' },
    { initial: 'C', count: 5, track_id: '' },
    { initial: 'M', count: 30, offset: 412, track_id: 'm1' },
    { initial: '#', count: 2, offset: 998, track_id: 'h1' },
  ]);
  const at = (letter: string) => rail.find((r) => r.letter === letter)!;

  it('lists A to Z then #', () => {
    expect(rail.map((r) => r.letter).join('')).toBe('ABCDEFGHIJKLMNOPQRSTUVWXYZ#');
  });

  it.each([
    ['A', 10, 0],
    ['B', 0, 10],
    ['C', 5, 10],
    ['M', 30, 412],
    ['Z', 0, 45],
    ['#', 2, 998],
  ])('%s has count %d and lands at %d', (letter, count, offset) => {
    expect(at(letter).count).toBe(count);
    expect(at(letter).offset).toBe(offset);
  });

  it('marks letters missing from the answer as empty', () => {
    expect(at('B').entry).toBeNull();
  });
});
