import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { applyPreferences, useUiPreferences } from './useUiPreferences';
import { DEFAULT_PREFERENCES, type UiPreferences } from './types';

// A controllable stand-in for the browser's media queries.
let systemDark = false;
let narrow = false;
const listeners = new Set<() => void>();
function installMatchMedia() {
  window.matchMedia = ((query: string) => ({
    get matches() {
      return query.includes('dark') ? systemDark : narrow;
    },
    media: query,
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  })) as unknown as typeof window.matchMedia;
}
const fire = () => listeners.forEach((l) => l());

beforeEach(() => {
  localStorage.clear();
  systemDark = false;
  narrow = false;
  listeners.clear();
  installMatchMedia();
});
afterEach(() => cleanup());

const root = document.documentElement;

describe('root attributes', () => {
  it.each([
    { prefs: {}, dark: true, narrow: false, theme: 'dark', density: 'comfortable', motion: 'false' },
    { prefs: {}, dark: false, narrow: false, theme: 'light', density: 'comfortable', motion: 'false' },
    { prefs: { theme: 'dark' }, dark: false, narrow: false, theme: 'dark', density: 'comfortable', motion: 'false' },
    { prefs: { theme: 'light', density: 'compact' }, dark: true, narrow: false, theme: 'light', density: 'compact', motion: 'false' },
    { prefs: { density: 'compact', reducedMotion: true }, dark: false, narrow: true, theme: 'light', density: 'adaptive', motion: 'true' },
  ] as const)('%o', ({ prefs, dark, narrow: n, theme, density, motion }) => {
    systemDark = dark;
    narrow = n;
    applyPreferences({ ...DEFAULT_PREFERENCES, ...prefs } as UiPreferences);
    expect(root.getAttribute('data-theme')).toBe(theme);
    expect(root.getAttribute('data-density')).toBe(density);
    expect(root.getAttribute('data-reduced-motion')).toBe(motion);
  });
});

describe('preference state', () => {
  it('follows the system scheme only while the theme is `system`', () => {
    const { result } = renderHook(() => useUiPreferences());
    expect(root.getAttribute('data-theme')).toBe('light');
    systemDark = true;
    act(fire);
    expect(root.getAttribute('data-theme')).toBe('dark');
    act(() => result.current.setPreferences({ ...DEFAULT_PREFERENCES, theme: 'light' }));
    systemDark = false;
    act(fire);
    systemDark = true;
    act(fire);
    expect(root.getAttribute('data-theme')).toBe('light');
  });

  it('narrow windows are adaptive whatever the preference, and widening restores it', () => {
    localStorage.setItem('tunebarn.ui-preferences.v1', '{"density":"compact"}');
    renderHook(() => useUiPreferences());
    expect(root.getAttribute('data-density')).toBe('compact');
    narrow = true;
    act(() => window.dispatchEvent(new Event('resize')));
    expect(root.getAttribute('data-density')).toBe('adaptive');
    narrow = false;
    act(fire);
    expect(root.getAttribute('data-density')).toBe('compact');
  });

  it('the toggle flips the resolved theme and stores the record; reset deletes it', () => {
    systemDark = true;
    const { result } = renderHook(() => useUiPreferences());
    expect(result.current.resolvedTheme).toBe('dark');
    act(() => result.current.toggleTheme());
    expect(result.current.resolvedTheme).toBe('light');
    expect(JSON.parse(localStorage.getItem('tunebarn.ui-preferences.v1')!)).toEqual({ ...DEFAULT_PREFERENCES, theme: 'light' });
    act(() => result.current.toggleTheme());
    expect(result.current.preferences.theme).toBe('dark');
    act(() => result.current.resetPreferences());
    expect(localStorage.getItem('tunebarn.ui-preferences.v1')).toBeNull();
    expect(result.current.preferences).toEqual(DEFAULT_PREFERENCES);
  });
});
