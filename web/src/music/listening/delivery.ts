// Delivers the per-user listening outbox to the server in batches. The outbox lives in browser
// storage (see ../player/listeningOutbox.ts), so listening offline or closing the tab loses nothing;
// the server ignores an event_id it has seen, so a batch sent twice is harmless, a batch lost is not.
import { ApiError } from '../../api';
import { writeText } from '../../frame/storage';
import type { ListeningEvent } from '../player/listeningEvents';
import { localListeningSink, outboxKey, readOutbox, type ListeningSink } from '../player/listeningOutbox';

export const BATCH_SIZE = 50;
/** Keepalive bodies share 64 KiB per page with the progress save: a leaving batch stays well below. */
export const KEEPALIVE_BODY_LIMIT = 32 * 1024;

export interface DeliveryApi {
  recordListeningEvents(events: readonly ListeningEvent[], options?: { keepalive?: boolean }): Promise<unknown>;
}

/**
 * What a failed send means for its batch:
 * - `retry`: the network or the server is unwell; the batch waits for the next flush.
 * - `split`: the server refused the batch as a whole (too large, or an event in it is malformed);
 *   smaller batches follow, so that one bad event cannot hold back everything behind it.
 * - `refused`: the server refused this single event.
 */
export type FailureClass = 'retry' | 'split' | 'refused';

export function classifyFailure(error: unknown, batchLength: number): FailureClass {
  const status = error instanceof ApiError ? error.status : undefined;
  if (status === 400 || status === 413 || status === 422) return batchLength > 1 ? 'split' : 'refused';
  // No answer, a time-out, 401/403 (the session ends and the events wait for the user), 404 (an
  // older server), 408, 429 and 5xx: nothing is wrong with the events themselves.
  return 'retry';
}

/** Single events refused in one flush, with no send accepted, before the refusals count as the server's own fault. */
export const MAX_UNPROVEN_REFUSALS = 3;

/** The first events of the outbox that one request carries. */
export function takeBatch(events: readonly ListeningEvent[], size: number, byteLimit = Infinity): ListeningEvent[] {
  const batch = events.slice(0, Math.max(1, size));
  while (batch.length > 1 && JSON.stringify({ events: batch }).length > byteLimit) batch.pop();
  return batch;
}

/** Removes the given events by id, keeping whatever was recorded meanwhile (here or in another tab). */
export function removeEvents(userKey: string, ids: ReadonlySet<string>): void {
  const rest = readOutbox(userKey).filter((e) => !ids.has(e.event_id));
  writeText(outboxKey(userKey), JSON.stringify(rest));
}

export class ListeningDelivery {
  private userKey = '';
  private running = false;
  private size = BATCH_SIZE;

  constructor(readonly api: DeliveryApi) {}

  get currentUser(): string {
    return this.userKey;
  }

  /** The signed-in user (empty when nobody is): their stored outbox is read and flushed at once. */
  setUser(userKey: string): void {
    if (userKey === this.userKey) return;
    this.userKey = userKey;
    this.size = BATCH_SIZE;
    if (userKey) void this.flush();
  }

  /** A sink bound to one user: the last stretch of a user who is leaving still lands in their own outbox. */
  sinkFor(userKey: string): ListeningSink {
    const local = localListeningSink(userKey);
    return {
      record: (event) => {
        if (!userKey) return;
        local.record(event);
        if (userKey === this.userKey) void this.flush();
      },
    };
  }

  /**
   * Sends the outbox in batches until it is empty, a send fails, or the user changes. A call while
   * one runs does nothing. `keepalive` sends from a page that is being hidden or unloaded.
   */
  async flush(options: { keepalive?: boolean } = {}): Promise<void> {
    const user = this.userKey;
    if (this.running || !user) return;
    this.running = true;
    // A refused event is dropped only once the server has accepted another batch in the same
    // flush: that proves the endpoint and the session work and the event itself is at fault.
    const refused = new Set<string>();
    try {
      while (this.userKey === user) {
        const limit = options.keepalive ? KEEPALIVE_BODY_LIMIT : Infinity;
        const pending = readOutbox(user).filter((e) => !refused.has(e.event_id));
        const batch = takeBatch(pending, this.size, limit);
        if (batch.length === 0) break;
        let failure: FailureClass | null = null;
        try {
          await this.api.recordListeningEvents(batch, { keepalive: options.keepalive });
        } catch (error) {
          failure = classifyFailure(error, batch.length);
        }
        if (failure === 'retry') break;
        if (failure === 'split') {
          this.size = Math.max(1, Math.floor(batch.length / 2));
          continue;
        }
        if (failure === 'refused') {
          refused.add(batch[0].event_id);
          if (refused.size >= MAX_UNPROVEN_REFUSALS) break;
          continue;
        }
        // Sent: out of this user's own outbox, whoever is signed in now.
        const done = new Set(batch.map((e) => e.event_id));
        for (const id of refused) done.add(id);
        refused.clear();
        removeEvents(user, done);
        this.size = Math.min(BATCH_SIZE, this.size * 2);
      }
    } finally {
      this.running = false;
    }
    // A user who signed in while the previous user's batch was on its way gets their own flush.
    if (this.userKey && this.userKey !== user) void this.flush();
  }

  /**
   * The page is going away. A flush under way has its request cancelled with the page, so a copy of
   * the first batch leaves as a keepalive request (the server drops whatever arrives twice).
   */
  flushOnLeave(): void {
    const user = this.userKey;
    if (!user) return;
    if (!this.running) {
      void this.flush({ keepalive: true });
      return;
    }
    const batch = takeBatch(readOutbox(user), this.size, KEEPALIVE_BODY_LIMIT);
    if (batch.length) this.api.recordListeningEvents(batch, { keepalive: true }).catch(() => undefined);
  }
}

/** Window hooks: flush on going online, every 30 s, and as the page is hidden or unloaded. */
export function attachDelivery(delivery: ListeningDelivery, target: Window = window, periodMs = 30_000): () => void {
  const onOnline = () => void delivery.flush();
  const onLeave = () => delivery.flushOnLeave();
  const onVisibility = () => {
    if (target.document.visibilityState === 'hidden') delivery.flushOnLeave();
  };
  target.addEventListener('online', onOnline);
  target.addEventListener('pagehide', onLeave);
  target.document.addEventListener('visibilitychange', onVisibility);
  const timer = target.setInterval(() => void delivery.flush(), periodMs);
  return () => {
    target.removeEventListener('online', onOnline);
    target.removeEventListener('pagehide', onLeave);
    target.document.removeEventListener('visibilitychange', onVisibility);
    target.clearInterval(timer);
  };
}
