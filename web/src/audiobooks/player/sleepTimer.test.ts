// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { SleepTimer } from './sleepTimer';

describe('sleep timer', () => {
  it('is due once when its minutes have run out', () => {
    let now = 0;
    const t = new SleepTimer(() => now);
    expect(t.set(15)).toBe(15);
    now = 15 * 60_000 - 1;
    expect(t.due(15)).toBe(false);
    now += 1;
    expect(t.due(15)).toBe(true);
    expect(t.due(15)).toBe(false);
  });

  it.each([
    { setting: 0, shown: 'off' },
    { setting: -5, shown: 'off' },
    { setting: Number.NaN, shown: 'off' },
    { setting: 'chapter' as const, shown: 'chapter' },
    { setting: 'off' as const, shown: 'off' },
  ])('$setting reads as $shown and sets no deadline', ({ setting, shown }) => {
    let now = 0;
    const t = new SleepTimer(() => now);
    t.set(30);
    expect(t.set(setting)).toBe(shown);
    now = 10 * 3_600_000;
    expect(t.due(30)).toBe(false);
  });

  it('the chapter setting is never due by the clock', () => {
    let now = 0;
    const t = new SleepTimer(() => now);
    t.set(1);
    now = 120_000;
    expect(t.due('chapter')).toBe(false);
  });
});
