// The player's state as the screens see it.
import type { AudiobookPlaybackRules, BookDetail, Chapter } from '../../api';
import { NO_SKIP, type SkipRules } from '../geometry';
import type { SleepSetting } from './sleepTimer';

export interface AudiobookState {
  detail: BookDetail | null;
  chapter: Chapter | null;
  chapterIndex: number;
  chapterDuration: number;
  chapterPosition: number;
  currentTime: number;
  duration: number;
  playing: boolean;
  loading: boolean;
  speed: number;
  volume: number;
  muted: boolean;
  sleep: SleepSetting;
  isScrubbing: boolean;
  scrubPreviewSeconds: number;
  playbackRules: AudiobookPlaybackRules | null;
  activeSkipRules: SkipRules;
  effectiveIntroSkip: number;
  effectiveOutroSkip: number;
  skippedNotice: { seconds: number; chapterIndex: number } | null;
}

export function initialState(): AudiobookState {
  return {
    detail: null,
    chapter: null,
    chapterIndex: 0,
    chapterDuration: 0,
    chapterPosition: 0,
    currentTime: 0,
    duration: 0,
    playing: false,
    loading: false,
    speed: 1,
    volume: 1,
    muted: false,
    sleep: 'off',
    isScrubbing: false,
    scrubPreviewSeconds: 0,
    playbackRules: null,
    activeSkipRules: NO_SKIP,
    effectiveIntroSkip: 0,
    effectiveOutroSkip: 0,
    skippedNotice: null,
  };
}
