import { beforeEach, describe, expect, it, vi } from 'vitest';
import { loadLyricPrefs, saveLyricPrefs } from './lyricPrefs';

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('lyric preferences', () => {
  it.each<[string, Record<string, string>, ReturnType<typeof loadLyricPrefs>]>([
    ['defaults', {}, { simulateTiming: true, activeColor: '', baseColor: '' }],
    ['anything but "false" keeps the simulation on', { 'tunebarn.lyrics.simulateTiming': 'no' }, { simulateTiming: true, activeColor: '', baseColor: '' }],
    [
      'stored values',
      { 'tunebarn.lyrics.simulateTiming': 'false', 'tunebarn.lyrics.activeColor': '#a855f7', 'tunebarn.lyrics.baseColor': 'rgba(0, 0, 0, 0.45)' },
      { simulateTiming: false, activeColor: '#a855f7', baseColor: 'rgba(0, 0, 0, 0.45)' },
    ],
    [
      'values of the earlier release',
      { 'oakreel.lyrics.simulateTiming': 'false', 'oakreel.lyrics.activeColor': '#06b6d4' },
      { simulateTiming: false, activeColor: '#06b6d4', baseColor: '' },
    ],
    [
      'a present new key wins over an earlier one',
      { 'oakreel.lyrics.activeColor': '#06b6d4', 'tunebarn.lyrics.activeColor': '#ef4444' },
      { simulateTiming: true, activeColor: '#ef4444', baseColor: '' },
    ],
  ])('%s', (_name, stored, expected) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
    expect(loadLyricPrefs()).toEqual(expected);
    expect(Object.keys(localStorage).filter((k) => k.startsWith('oakreel.'))).toEqual([]);
  });

  it('falls back to the defaults when storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(loadLyricPrefs()).toEqual({ simulateTiming: true, activeColor: '', baseColor: '' });
    expect(() => saveLyricPrefs({ simulateTiming: false, activeColor: '#fff', baseColor: '' })).not.toThrow();
  });
});
