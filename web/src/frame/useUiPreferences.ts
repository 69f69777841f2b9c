// Preferences live in storage and are mirrored onto the document root.
import { useCallback, useEffect, useState } from 'react';
import { readPreferences, resetPreferences as resetStored, writePreferences } from './storage';
import type { ResolvedTheme, UiPreferences } from './types';

const DARK_QUERY = '(prefers-color-scheme: dark)';
const NARROW_QUERY = '(max-width: 768px)';

function matches(query: string): boolean {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' && window.matchMedia(query).matches;
}

export function resolveTheme(p: UiPreferences, systemDark: boolean): ResolvedTheme {
  if (p.theme === 'system') return systemDark ? 'dark' : 'light';
  return p.theme;
}

export function applyPreferences(p: UiPreferences, root: HTMLElement = document.documentElement): ResolvedTheme {
  const theme = resolveTheme(p, matches(DARK_QUERY));
  root.setAttribute('data-theme', theme);
  root.setAttribute('data-density', matches(NARROW_QUERY) ? 'adaptive' : p.density);
  root.setAttribute('data-reduced-motion', p.reducedMotion ? 'true' : 'false');
  return theme;
}

function listen(query: string, handler: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => {};
  const mql = window.matchMedia(query);
  mql.addEventListener?.('change', handler);
  return () => mql.removeEventListener?.('change', handler);
}

export function useUiPreferences() {
  const [preferences, setState] = useState<UiPreferences>(readPreferences);
  const [resolvedTheme, setResolved] = useState<ResolvedTheme>(() => resolveTheme(preferences, matches(DARK_QUERY)));

  useEffect(() => {
    const apply = () => setResolved(applyPreferences(preferences));
    apply();
    const offDark = listen(DARK_QUERY, apply);
    const offNarrow = listen(NARROW_QUERY, apply);
    window.addEventListener('resize', apply);
    return () => {
      offDark();
      offNarrow();
      window.removeEventListener('resize', apply);
    };
  }, [preferences]);

  const setPreferences = useCallback((p: UiPreferences) => {
    writePreferences(p);
    setState(p);
  }, []);

  const resetPreferences = useCallback(() => setState(resetStored()), []);

  const toggleTheme = useCallback(() => {
    setState((current) => {
      const next: UiPreferences = {
        ...current,
        theme: resolveTheme(current, matches(DARK_QUERY)) === 'dark' ? 'light' : 'dark',
      };
      writePreferences(next);
      return next;
    });
  }, []);

  return { preferences, resolvedTheme, setPreferences, resetPreferences, toggleTheme };
}
