// The rows of the general settings screen: labels and their choices.
import type { Density, LandingPage, ThemePreference } from '../types';

export interface Choice<T extends string> {
  value: T;
  label: string;
}

export const THEME_CHOICES: Choice<ThemePreference>[] = [
  { value: 'system', label: '跟随系统' },
  { value: 'dark', label: '深色' },
  { value: 'light', label: '浅色' },
];

export const DENSITY_CHOICES: Choice<Density>[] = [
  { value: 'comfortable', label: '舒适' },
  { value: 'compact', label: '紧凑' },
  { value: 'adaptive', label: '兼容显示' },
];

export const LANDING_CHOICES: Choice<LandingPage>[] = [
  { value: 'discovery', label: '发现' },
  { value: 'library', label: '曲目' },
  { value: 'report', label: '报告' },
];
