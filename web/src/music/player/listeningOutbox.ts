import type { ListeningEvent } from './listeningEvents';
import { migrateLegacyKey, readJson, writeText } from '../../frame/storage';

/** Where finished listening stretches go. The delivery side replaces the local one. */
export interface ListeningSink {
  record(event: ListeningEvent): void;
}

export function outboxKey(userKey: string): string {
  return `tunebarn.listening.outbox:${encodeURIComponent(userKey)}`;
}

function isEvent(value: unknown): value is ListeningEvent {
  if (!value || typeof value !== 'object') return false;
  const e = value as Record<string, unknown>;
  return (
    typeof e.event_id === 'string' &&
    typeof e.track_id === 'string' &&
    typeof e.listened_ms === 'number' &&
    Number.isFinite(e.listened_ms) &&
    e.listened_ms > 0 &&
    typeof e.completed === 'boolean' &&
    typeof e.played_at === 'string'
  );
}

export function readOutbox(userKey: string): ListeningEvent[] {
  const key = outboxKey(userKey);
  migrateLegacyKey(key, `oakreel.listening.outbox:${encodeURIComponent(userKey)}`);
  const stored = readJson(key);
  if (!Array.isArray(stored)) return [];
  return stored.filter(isEvent).map((e) => ({ ...e, listened_ms: Math.floor(e.listened_ms) }));
}

/**
 * Most events the local outbox keeps, about 1.3 MB: weeks of listening offline. Beyond it the oldest
 * go, so an outbox that can never be delivered does not fill the origin's storage quota, which the
 * queue, the resume point and the preferences share (a full quota would fail their saves and the
 * newest events alike).
 */
export const OUTBOX_LIMIT = 10_000;

/** Keeps the user's events in the local outbox until delivery takes them, the newest `limit` at most. */
export function localListeningSink(userKey: string, limit = OUTBOX_LIMIT): ListeningSink {
  return {
    record(event) {
      if (!userKey) return;
      // Read again each time: another tab of the same user may have recorded meanwhile.
      const events = readOutbox(userKey);
      events.push(event);
      writeText(outboxKey(userKey), JSON.stringify(events.slice(-limit)));
    },
  };
}
