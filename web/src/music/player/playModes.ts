import { migrateLegacyKey, readText, writeText } from '../../frame/storage';

export type PlayMode = 'order' | 'list-loop' | 'single-loop' | 'shuffle';

export const PLAY_MODES: readonly PlayMode[] = ['order', 'list-loop', 'single-loop', 'shuffle'];

export const PLAY_MODE_LABELS: Record<PlayMode, string> = {
  order: '顺序播放',
  'list-loop': '列表循环',
  'single-loop': '单曲循环',
  shuffle: '随机播放',
};

export const PLAY_MODE_ICONS: Record<PlayMode, 'order' | 'listLoop' | 'singleLoop' | 'shuffle'> = {
  order: 'order',
  'list-loop': 'listLoop',
  'single-loop': 'singleLoop',
  shuffle: 'shuffle',
};

const MODE_KEY = 'tunebarn.play-mode';

export function parsePlayMode(value: unknown): PlayMode {
  return PLAY_MODES.includes(value as PlayMode) ? (value as PlayMode) : 'list-loop';
}

export function nextPlayMode(mode: PlayMode): PlayMode {
  return PLAY_MODES[(PLAY_MODES.indexOf(mode) + 1) % PLAY_MODES.length];
}

export function loadPlayMode(): PlayMode {
  migrateLegacyKey(MODE_KEY, 'oakreel.play-mode');
  return parsePlayMode(readText(MODE_KEY));
}

export function savePlayMode(mode: PlayMode): void {
  migrateLegacyKey(MODE_KEY, 'oakreel.play-mode');
  writeText(MODE_KEY, mode);
}
