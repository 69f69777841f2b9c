import { uniqueIds } from './queueRules';
import { migrateLegacyKey, readJson, writeText } from '../../frame/storage';

const QUEUE_KEY = 'tunebarn.queue';
const RESUME_KEY = 'tunebarn.playback-resume';

export interface StoredQueue {
  trackIds: string[];
  currentIndex: number;
}

export interface ResumePoint {
  trackId: string;
  position: number;
}

export function parseStoredQueue(value: unknown): StoredQueue {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return { trackIds: [], currentIndex: -1 };
  const v = value as Record<string, unknown>;
  const trackIds = Array.isArray(v.trackIds) ? uniqueIds(v.trackIds) : [];
  const i = v.currentIndex;
  const currentIndex = typeof i === 'number' && Number.isInteger(i) && i >= 0 && i < trackIds.length ? i : -1;
  return { trackIds, currentIndex };
}

export function loadQueue(): StoredQueue {
  migrateLegacyKey(QUEUE_KEY, 'oakreel.queue');
  return parseStoredQueue(readJson(QUEUE_KEY));
}

export function saveQueue(trackIds: readonly string[], currentIndex: number): void {
  migrateLegacyKey(QUEUE_KEY, 'oakreel.queue');
  const index = Number.isInteger(currentIndex) && currentIndex >= 0 && currentIndex < trackIds.length ? currentIndex : -1;
  writeText(QUEUE_KEY, JSON.stringify({ trackIds, currentIndex: index }));
}

export function parseResumePoint(value: unknown): ResumePoint | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.trackId !== 'string' || typeof v.position !== 'number') return null;
  if (!Number.isFinite(v.position) || v.position < 0) return null;
  return { trackId: v.trackId, position: v.position };
}

export function loadResumePoint(): ResumePoint | null {
  return parseResumePoint(readJson(RESUME_KEY));
}

export function saveResumePoint(trackId: string, position: number): void {
  const p = Number.isFinite(position) && position >= 0 ? position : 0;
  writeText(RESUME_KEY, JSON.stringify({ trackId, position: p }));
}
