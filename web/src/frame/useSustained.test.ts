import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSustained } from './useSustained';

describe('useSustained', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('turns true only after the flag has held for the delay, and false at once when it drops', () => {
    const { result, rerender } = renderHook(({ flag }) => useSustained(flag, 300), { initialProps: { flag: true } });
    expect(result.current).toBe(false);
    act(() => void vi.advanceTimersByTime(299));
    expect(result.current).toBe(false);
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toBe(true);
    rerender({ flag: false });
    expect(result.current).toBe(false);
  });

  it('starts the delay over when the flag drops before it ends', () => {
    const { result, rerender } = renderHook(({ flag }) => useSustained(flag, 300), { initialProps: { flag: true } });
    act(() => void vi.advanceTimersByTime(200));
    rerender({ flag: false });
    rerender({ flag: true });
    act(() => void vi.advanceTimersByTime(200));
    expect(result.current).toBe(false);
    act(() => void vi.advanceTimersByTime(100));
    expect(result.current).toBe(true);
  });
});
