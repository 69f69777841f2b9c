import { migrateLegacyKey, readText, writeText } from '../../../frame/storage';

export const SIMULATE_KEY = 'tunebarn.lyrics.simulateTiming';
export const ACTIVE_COLOR_KEY = 'tunebarn.lyrics.activeColor';
export const BASE_COLOR_KEY = 'tunebarn.lyrics.baseColor';

export interface LyricPrefs {
  simulateTiming: boolean;
  activeColor: string;
  baseColor: string;
}

export const ACTIVE_PRESETS: ReadonlyArray<{ label: string; value: string; swatch?: string }> = [
  { label: '主题默认', value: '', swatch: 'var(--accent, var(--green))' },
  { label: '活力紫', value: '#a855f7' },
  { label: '极光青', value: '#06b6d4' },
  { label: '阳光橙', value: '#f97316' },
  { label: '烈焰红', value: '#ef4444' },
  { label: '翡翠绿', value: '#10b981' },
  { label: '纯净白', value: '#ffffff' },
];

export const BASE_PRESETS: ReadonlyArray<{ label: string; value: string; swatch?: string }> = [
  { label: '主题默认', value: '', swatch: 'rgba(180, 180, 190, 0.4)' },
  { label: '柔白半透明', value: 'rgba(255, 255, 255, 0.45)' },
  { label: '清晰明亮', value: 'rgba(255, 255, 255, 0.85)' },
  { label: '柔暗', value: 'rgba(0, 0, 0, 0.45)' },
];

const KEYS = [SIMULATE_KEY, ACTIVE_COLOR_KEY, BASE_COLOR_KEY];

// Settings kept by the earlier release move to today's keys on first read.
function migrate(): void {
  for (const key of KEYS) migrateLegacyKey(key, key.replace(/^tunebarn\./, 'oakreel.'));
}

export function loadLyricPrefs(): LyricPrefs {
  migrate();
  return {
    simulateTiming: readText(SIMULATE_KEY) !== 'false',
    activeColor: readText(ACTIVE_COLOR_KEY) ?? '',
    baseColor: readText(BASE_COLOR_KEY) ?? '',
  };
}

export function saveLyricPrefs(prefs: LyricPrefs): void {
  writeText(SIMULATE_KEY, prefs.simulateTiming ? 'true' : 'false');
  writeText(ACTIVE_COLOR_KEY, prefs.activeColor);
  writeText(BASE_COLOR_KEY, prefs.baseColor);
}
