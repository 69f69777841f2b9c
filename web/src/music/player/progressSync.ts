/*
 * The playback position on the server and in this browser: coalesced saves while playing, the
 * small save when the page is hidden or left, the start-up restore and the resync on return.
 *
 * Leaving the page: a keepalive request may carry at most 64 KiB (shared by every keepalive
 * request of the page) and a queue of a library search holds thousands of IDs, so the leaving
 * save carries only the track and the position. The server keeps the queue it holds when none is
 * sent; the queue itself goes with every ordinary save (at each track start, seek, pause, queue
 * change and every 5 s of playing). When the server does not hold the current queue yet and it is
 * small, the leaving save carries it too.
 */
import type { PlaybackProgress, PlayerApi } from './playerApi';
import { ProgressSaver } from './progressSaver';
import { queueWithTrack } from './queueRules';
import { loadResumePoint, saveResumePoint } from './queueStorage';
import type { Track } from './track';

const SERVER_SAVE_INTERVAL_MS = 5000;
const RESYNC_TOLERANCE_S = 2;
/** Largest leaving save body that still carries the queue; well inside the keepalive budget. */
export const KEEPALIVE_BODY_BUDGET = 8 * 1024;

/** The server operations progress sync uses. */
export type ProgressApi = Pick<PlayerApi, 'playbackProgress' | 'updatePlaybackProgress'>;

/** What restore and resync need of the player. */
export interface SyncHost {
  state(): {
    currentTrack: Track | null;
    currentTime: number;
    isPlaying: boolean;
    /** Changes on every user action: restore and resync give way to them. */
    userActions: number;
    destroyed: boolean;
  };
  setQueue(ids: string[], index: number): void;
  prefetch(index: number): void;
  resolve(ids: readonly string[]): Promise<Track[]>;
  loadPaused(track: Track, position: number): Promise<void>;
  seek(seconds: number): void;
}

function ms(seconds: number): number {
  return Math.max(0, Math.round((Number.isFinite(seconds) ? seconds : 0) * 1000));
}

export class ProgressSync {
  private readonly saver: ProgressSaver;
  private lastSave = Number.NEGATIVE_INFINITY;
  /** The queue array last stored on the server (by identity). */
  private storedQueue: readonly string[] | null = null;
  private leaving: Promise<unknown> | null = null;
  private restoring = false;
  private restored = false;

  constructor(
    private readonly api: ProgressApi,
    private readonly now: () => number,
  ) {
    this.saver = new ProgressSaver(async (r) => {
      await this.api.updatePlaybackProgress(r.trackId, r.positionMs, r.queueIds, r.index);
      this.storedQueue = this.sentFrom.get(r) ?? null;
    });
  }

  private readonly sentFrom = new WeakMap<object, readonly string[]>();

  /** Coalesced server save of the position with the queue. */
  save(trackId: string, position: number, queueIds: readonly string[]): void {
    const q = queueWithTrack(queueIds, trackId);
    this.lastSave = this.now();
    const record = { trackId, positionMs: ms(position), queueIds: q.ids, index: q.index };
    this.sentFrom.set(record, queueIds);
    this.saver.save(record);
  }

  /** Whether a save during playback is due. */
  get due(): boolean {
    return this.now() - this.lastSave >= SERVER_SAVE_INTERVAL_MS;
  }

  /** The page is hidden or left: keep the position here and send it with keepalive. */
  saveOnLeave(trackId: string, position: number, queueIds: readonly string[]): void {
    saveResumePoint(trackId, position);
    let queue: { ids: string[]; index: number } | null = null;
    if (this.storedQueue !== queueIds) {
      const q = queueWithTrack(queueIds, trackId);
      const size = JSON.stringify({ track_id: trackId, position_ms: ms(position), queue_track_ids: q.ids, current_index: q.index }).length;
      if (size <= KEEPALIVE_BODY_BUDGET) queue = q;
    }
    const sent = this.api
      .updatePlaybackProgress(trackId, ms(position), queue?.ids, queue?.index, true)
      .then(() => {
        if (queue) this.storedQueue = queueIds;
      })
      .catch(() => {});
    this.leaving = sent;
    void sent.finally(() => {
      if (this.leaving === sent) this.leaving = null;
    });
  }

  /** Asks the server's record once every save made here has landed; null when a newer save began meanwhile. */
  private async settledProgress(): Promise<PlaybackProgress | null> {
    while (this.saver.busy || this.leaving) {
      await this.saver.idle();
      if (this.leaving) await this.leaving;
    }
    const saves = this.saver.saves;
    const answer = await this.api.playbackProgress();
    // A save made while the answer travelled is newer than it.
    if (this.saver.saves !== saves || this.leaving) return null;
    return answer;
  }

  async restore(host: SyncHost): Promise<void> {
    if (this.restored || this.restoring || host.state().currentTrack) return;
    this.restoring = true;
    const actions = host.state().userActions;
    try {
      let resume = loadResumePoint();
      let server: PlaybackProgress | null = null;
      try {
        server = await this.api.playbackProgress();
      } catch {
        server = null;
      }
      if (actions !== host.state().userActions || host.state().destroyed) return;
      if (server) {
        resume = { trackId: server.track_id, position: server.position_ms / 1000 };
        const q = queueWithTrack(server.queue_track_ids, server.track_id);
        host.setQueue(q.ids, q.index);
      }
      if (!resume) return;
      let track: Track | undefined;
      try {
        track = (await host.resolve([resume.trackId]))[0];
      } catch {
        return;
      }
      if (!track || actions !== host.state().userActions || host.state().destroyed) return;
      await host.loadPaused(track, resume.position);
    } finally {
      this.restoring = false;
      this.restored = true;
    }
  }

  async resync(host: SyncHost): Promise<void> {
    if (host.state().isPlaying || this.restoring || !this.restored || host.state().destroyed) return;
    const actions = host.state().userActions;
    let server: PlaybackProgress | null;
    try {
      server = await this.settledProgress();
    } catch {
      return;
    }
    if (!server || host.state().isPlaying || actions !== host.state().userActions || host.state().destroyed) return;
    const position = server.position_ms / 1000;
    const q = queueWithTrack(server.queue_track_ids, server.track_id);
    const current = host.state().currentTrack;
    if (current && server.track_id === current.id) {
      if (Math.abs(position - host.state().currentTime) >= RESYNC_TOLERANCE_S) host.seek(position);
      host.setQueue(q.ids, q.index);
      return;
    }
    let track: Track | undefined;
    try {
      track = (await host.resolve([server.track_id]))[0];
    } catch {
      return;
    }
    if (!track || host.state().isPlaying || actions !== host.state().userActions || host.state().destroyed) return;
    host.setQueue(q.ids, q.index);
    host.prefetch(q.index);
    await host.loadPaused(track, position);
  }
}
