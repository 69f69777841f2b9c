import { afterEach, describe, expect, it, vi } from 'vitest';
import { coalesce, LIBRARY_EVENT_QUIET_MS } from './useLibraryEvents';

afterEach(() => vi.useRealTimers());

describe('coalesce', () => {
  it.each([
    ['one event', [0], 1],
    ['ten events within 400 ms', [0, 40, 80, 120, 160, 200, 240, 280, 320, 360], 1],
    ['two events a second apart', [0, 1000], 2],
  ])('%s refresh %d time(s)', (_name, at, expected) => {
    vi.useFakeTimers();
    const fire = vi.fn();
    const c = coalesce(fire, LIBRARY_EVENT_QUIET_MS);
    let now = 0;
    for (const t of at) {
      vi.advanceTimersByTime(t - now);
      now = t;
      c.trigger();
    }
    vi.advanceTimersByTime(LIBRARY_EVENT_QUIET_MS);
    expect(fire).toHaveBeenCalledTimes(expected);
  });

  it('fires nothing once cancelled', () => {
    vi.useFakeTimers();
    const fire = vi.fn();
    const c = coalesce(fire, LIBRARY_EVENT_QUIET_MS);
    c.trigger();
    c.cancel();
    vi.advanceTimersByTime(LIBRARY_EVENT_QUIET_MS * 2);
    expect(fire).not.toHaveBeenCalled();
  });
});
