/*
 * Music engine: one audio element, the play queue and mode, stream options, progress saves,
 * listening events. Screens read `getSnapshot()` (through useSyncExternalStore) and call:
 *
 *   playTrack(track, context?)      play now; context = track IDs or Tracks → becomes the queue
 *   playQueueIndex(index)           play a queue entry
 *   togglePlayback()                pause / resume / start the next entry
 *   playNext(), playPrevious()      step by the play mode
 *   enqueue(track), enqueueNext(track), clearQueue()
 *   cyclePlayMode()
 *   seek(seconds), setVolume(0..1), toggleMute()
 *   resolveTracksByIds(ids)         cached tracks for IDs, in ID order
 *   cacheTracks(tracks)             remember the tracks of the current library page
 *   destroy()                       tear down (emits the last listening event)
 */
import { LOAD_FAILED, PLAY_REFUSED, RESUME_REFUSED, mediaErrorMessage } from './mediaErrors';
import { ListeningTracker, type ListeningReason } from './listeningEvents';
import type { ListeningSink } from './listeningOutbox';
import { loadPlayMode, nextPlayMode, savePlayMode, type PlayMode } from './playModes';
import type { PlayerApi } from './playerApi';
import { ProgressSaver } from './progressSaver';
import { insertNext, queueWithTrack, stepIndex, uniqueIds } from './queueRules';
import { loadQueue, loadResumePoint, saveQueue, saveResumePoint } from './queueStorage';
import { isSegmentTrack, pageIsLocal, streamOptionsFor, type StreamOptions } from './streamOptions';
import type { Track } from './track';
import { TrackCache } from './trackCache';
import { loadTranscodingSettings } from './transcoding';

// One event name for both players; the frame owns it.
import { MEDIA_FOCUS_EVENT } from '../../frame/mediaFocus';
export { MEDIA_FOCUS_EVENT };

export interface PlayerState {
  currentTrack: Track | null;
  isPlaying: boolean;
  loading: boolean;
  currentTime: number;
  duration: number;
  volume: number;
  muted: boolean;
  queue: Track[];
  queueIds: string[];
  queueLength: number;
  queueIndex: number;
  playMode: PlayMode;
}

export interface EngineOptions {
  api: PlayerApi;
  sink?: ListeningSink;
  notify?: (message: string) => void;
  audio?: HTMLAudioElement;
  isLocal?: () => boolean;
  random?: () => number;
  now?: () => number;
}

const ID_SLICE = 200;
const SERVER_SAVE_INTERVAL_MS = 5000;
const RESYNC_TOLERANCE_S = 2;
/** How long a press on play may keep screens waiting for the stream request to go out. */
const NOTICE_HOLD_MS = 50;

export class MusicEngine {
  readonly audio: HTMLAudioElement;
  private readonly api: PlayerApi;
  private sink: ListeningSink | null;
  private notifyFn: (message: string) => void;
  private readonly isLocal: () => boolean;
  private readonly random: () => number;
  private readonly now: () => number;

  private readonly cache = new TrackCache();
  private readonly tracker = new ListeningTracker();
  private readonly saver: ProgressSaver;
  private readonly listeners = new Set<() => void>();
  private readonly cleanups: Array<() => void> = [];

  private queueIds: string[];
  private queueIndex: number;
  private playMode: PlayMode;
  private currentTrack: Track | null = null;
  private isPlaying = false;
  private loading = false;
  private currentTime = 0;
  private duration = 0;
  private volume = 1;
  private muted = false;

  private loadGeneration = 0;
  private userActions = 0;
  private sourceUrl: string | null = null;
  /** The track whose source is on the element (the next one's may still be on its way). */
  private sourceTrackId: string | null = null;
  private offset = 0;
  private pendingSeek = 0;
  private lastServerSave = 0;
  private switchingSource = false;
  private restoring = false;
  private restored = false;
  private destroyed = false;

  private snapshot: PlayerState;
  private resolvedQueue: Track[] = [];
  // What the resolved queue was built from: rebuilding walks the whole queue, which may be long.
  private builtFromIds: string[] | null = null;
  private builtFromCache = -1;
  private holds = 0;
  private heldChange = false;

  constructor(options: EngineOptions) {
    this.api = options.api;
    this.sink = options.sink ?? null;
    this.notifyFn = options.notify ?? (() => {});
    this.isLocal = options.isLocal ?? pageIsLocal;
    this.random = options.random ?? Math.random;
    this.now = options.now ?? Date.now;
    this.audio = options.audio ?? document.createElement('audio');
    this.audio.preload = 'metadata';
    this.saver = new ProgressSaver((r) => this.api.updatePlaybackProgress(r.trackId, r.positionMs, r.queueIds, r.index));
    const stored = loadQueue();
    this.queueIds = stored.trackIds;
    this.queueIndex = stored.currentIndex;
    this.playMode = loadPlayMode();
    this.snapshot = this.buildSnapshot();
    this.bindElement();
    this.bindWindow();
  }

  // ---- store plumbing ----

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): PlayerState => this.snapshot;

  setNotifier(notify: (message: string) => void): void {
    this.notifyFn = notify;
  }

  setSink(sink: ListeningSink | null): void {
    this.sink = sink;
  }

  private buildSnapshot(): PlayerState {
    if (this.builtFromIds !== this.queueIds || this.builtFromCache !== this.cache.version) {
      this.resolvedQueue = [];
      for (const id of this.queueIds) {
        const t = this.cache.get(id);
        if (t) this.resolvedQueue.push(t);
      }
      this.builtFromIds = this.queueIds;
      this.builtFromCache = this.cache.version;
    }
    return {
      currentTrack: this.currentTrack,
      isPlaying: this.isPlaying,
      loading: this.loading,
      currentTime: this.currentTime,
      duration: this.duration,
      volume: this.volume,
      muted: this.muted,
      queue: this.resolvedQueue,
      queueIds: this.queueIds,
      queueLength: this.queueIds.length,
      queueIndex: this.queueIndex,
      playMode: this.playMode,
    };
  }

  private changed(): void {
    this.snapshot = this.buildSnapshot();
    if (this.holds > 0) {
      this.heldChange = true;
      return;
    }
    for (const listener of this.listeners) listener();
  }

  /**
   * Holds change notices back until the returned release runs (at the latest after
   * NOTICE_HOLD_MS): a press on play sets the audio source and lets the element start its request
   * before screens re-render for the new track, so the stream does not wait for that render.
   */
  private holdNotices(): () => void {
    this.holds += 1;
    let released = false;
    const release = () => {
      if (released) return;
      released = true;
      this.holds -= 1;
      if (this.holds === 0 && this.heldChange) {
        this.heldChange = false;
        if (!this.destroyed) for (const listener of this.listeners) listener();
      }
    };
    // A slow stream URL (a media-token renewal) must not leave the screens behind.
    setTimeout(release, NOTICE_HOLD_MS);
    return release;
  }

  /** Runs `then` once the element has started fetching its new source, or after NOTICE_HOLD_MS. */
  private whenFetching(then: () => void): void {
    const a = this.audio;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const go = () => {
      clearTimeout(timer);
      a.removeEventListener('loadstart', go);
      then();
    };
    a.addEventListener('loadstart', go);
    timer = setTimeout(go, NOTICE_HOLD_MS);
  }

  private notify(message: string): void {
    try {
      this.notifyFn(message);
    } catch {
      /* a broken notice must not break playback */
    }
  }

  // ---- positions ----

  private position(): number {
    const t = this.audio.currentTime;
    return this.offset + (Number.isFinite(t) ? t : 0);
  }

  /**
   * The current track's position for saves and listening time. The element's own time only
   * counts once it plays this track's source from where it should: before that (a start still
   * waiting for metadata, the next track's address still on its way, a finished server-side
   * start) the engine's timeline holds the true position.
   */
  private trackPosition(): number {
    const track = this.currentTrack;
    if (!track || !this.sourceUrl || this.pendingSeek > 0 || this.sourceTrackId !== track.id) return this.currentTime;
    return this.position();
  }

  private optionsFor(track: Track): StreamOptions | null {
    return streamOptionsFor(track, loadTranscodingSettings(), this.isLocal());
  }

  private serverSideStart(track: Track): boolean {
    return this.optionsFor(track) !== null || isSegmentTrack(track);
  }

  // ---- queue ----

  private setQueue(ids: string[], index: number): void {
    this.queueIds = ids;
    this.queueIndex = index >= 0 && index < ids.length ? index : -1;
    saveQueue(this.queueIds, this.queueIndex);
    this.changed();
  }

  private setIndex(index: number, prefetch = true): void {
    this.setQueue(this.queueIds, index);
    if (prefetch) this.prefetch(this.queueIndex);
  }

  private prefetch(index: number): void {
    if (index < 0) return;
    const ids = this.queueIds.slice(Math.max(0, index - 3), index + 9);
    this.resolveTracksByIds(ids).catch(() => {});
  }

  cacheTracks = (tracks: readonly Track[]): void => {
    // Screens read the cache through the queue only: a page of tracks outside it (every page
    // the user browses) must not re-render the player.
    const queued = this.queuedIds();
    const shown = tracks.some((t) => t && queued.has(t.id) && this.cache.get(t.id) !== t);
    this.cache.storeAll(tracks);
    if (shown) this.changed();
  };

  private queuedIdSet: { from: readonly string[]; ids: ReadonlySet<string> } | null = null;

  private queuedIds(): ReadonlySet<string> {
    if (this.queuedIdSet?.from !== this.queueIds) this.queuedIdSet = { from: this.queueIds, ids: new Set(this.queueIds) };
    return this.queuedIdSet.ids;
  }

  resolveTracksByIds = async (ids: readonly string[]): Promise<Track[]> => {
    const wanted = uniqueIds(ids);
    const missing = wanted.filter((id) => !this.cache.has(id));
    for (let i = 0; i < missing.length; i += ID_SLICE) {
      const answer = await this.api.listTracksByIds(missing.slice(i, i + ID_SLICE));
      this.cache.storeAll(answer.tracks);
    }
    if (missing.length > 0) this.changed();
    const out: Track[] = [];
    for (const id of wanted) {
      const t = this.cache.get(id);
      if (t) out.push(t);
    }
    return out;
  };

  private cancelPending(): void {
    this.userActions += 1;
    this.loadGeneration += 1;
  }

  playTrack = (track: Track, context?: readonly string[] | readonly Track[]): void => {
    this.cancelPending();
    this.cache.store(track);
    let ids: string[];
    if (context && context.length > 0 && typeof context[0] !== 'string') {
      const tracks = (context as readonly Track[]).filter((t) => t && typeof t.id === 'string');
      this.cache.storeAll(tracks);
      ids = uniqueIds(tracks.map((t) => t.id));
    } else if (context) {
      ids = uniqueIds(context as readonly string[]);
    } else {
      ids = this.queueIds.slice();
    }
    if (!ids.includes(track.id)) ids.push(track.id);
    const release = this.holdNotices();
    this.setQueue(ids, ids.indexOf(track.id));
    void this.loadTrack(track, true, 0, () => {
      release();
      this.prefetch(this.queueIndex);
    });
  };

  playQueueIndex = async (index: number): Promise<void> => {
    this.cancelPending();
    const actions = this.userActions;
    const id = this.queueIds[index];
    if (id === undefined) return;
    let track = this.cache.get(id);
    if (!track) {
      try {
        track = (await this.resolveTracksByIds([id]))[0];
      } catch (error) {
        this.notify(errorMessage(error));
        return;
      }
    }
    if (!track || actions !== this.userActions) return;
    const release = this.holdNotices();
    this.setIndex(index, false);
    await this.loadTrack(track, true, 0, () => {
      release();
      this.prefetch(this.queueIndex);
    });
  };

  togglePlayback = (): void => {
    this.userActions += 1;
    if (!this.currentTrack) {
      this.playStep(1);
      return;
    }
    if (this.audio.error && this.sourceUrl) {
      // The source failed (a dropped connection, say): play asks for it again where it stopped.
      this.sourceUrl = null;
    }
    if (!this.sourceUrl) {
      // A track that played to its end starts again from the top, as a browser-side one does.
      const ended = this.duration > 0 && this.currentTime >= this.duration - 0.25;
      void this.loadTrack(this.currentTrack, true, ended ? 0 : this.currentTime);
      return;
    }
    if (this.audio.paused) {
      this.audio.play().catch((error: unknown) => {
        if (isAbort(error)) return;
        this.isPlaying = false;
        this.changed();
        this.notify(RESUME_REFUSED);
      });
    } else {
      this.audio.pause();
    }
  };

  playNext = (): void => this.playStep(1);
  playPrevious = (): void => this.playStep(-1);

  private playStep(direction: 1 | -1): void {
    const index = stepIndex(this.queueIds.length, this.queueIndex, this.playMode, direction, this.random);
    if (index >= 0) void this.playQueueIndex(index);
  }

  enqueue = (track: Track): void => {
    this.cache.store(track);
    if (this.queueIds.includes(track.id)) {
      this.changed();
      return;
    }
    this.setQueue([...this.queueIds, track.id], this.queueIndex);
  };

  enqueueNext = (track: Track): void => {
    this.cache.store(track);
    const next = insertNext(this.queueIds, this.queueIndex, track.id);
    let index = next.index;
    if (this.currentTrack && next.ids.includes(this.currentTrack.id)) index = next.ids.indexOf(this.currentTrack.id);
    this.setQueue(next.ids, index);
  };

  clearQueue = (): void => {
    this.setQueue([], -1);
  };

  cyclePlayMode = (): void => {
    this.playMode = nextPlayMode(this.playMode);
    savePlayMode(this.playMode);
    this.changed();
  };

  setVolume = (value: number): void => {
    const v = Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : this.volume;
    this.volume = v;
    this.muted = v === 0;
    this.audio.volume = v;
    this.audio.muted = this.muted;
    this.changed();
  };

  toggleMute = (): void => {
    this.muted = !this.muted;
    this.audio.muted = this.muted;
    this.changed();
  };

  // ---- loading and seeking ----

  /** `sourceSet` runs once the source is on the element (or when there is nothing to set). */
  private async loadTrack(track: Track, autoplay = true, start = 0, sourceSet?: () => void): Promise<void> {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      sourceSet?.();
    };
    try {
      await this.loadTrackSteps(track, autoplay, start, once);
    } finally {
      once();
    }
  }

  private async loadTrackSteps(track: Track, autoplay: boolean, start: number, sourceSet: () => void): Promise<void> {
    this.cache.store(track);
    const sameSource = this.currentTrack?.id === track.id && this.sourceUrl !== null;
    if (!sameSource) {
      if (this.tracker.trackId !== track.id) {
        this.emitListening('skip');
        this.tracker.restart(track.id, 0);
      }
      const generation = ++this.loadGeneration;
      this.currentTrack = track;
      this.currentTime = 0;
      this.duration = trackDuration(track);
      this.loading = true;
      const options = this.optionsFor(track);
      let requestOptions: StreamOptions | undefined = options ?? undefined;
      const startAt = Number.isFinite(start) && start > 0 ? start : 0;
      let offset = 0;
      let pendingSeek = 0;
      if ((options || isSegmentTrack(track)) && startAt > 0) {
        requestOptions = { ...(options ?? {}), start_ms: Math.round(startAt * 1000) };
        offset = startAt;
      } else {
        pendingSeek = startAt;
      }
      // Show where playback will begin right away, not after metadata arrives.
      this.currentTime = startAt;
      this.changed();
      let url: string;
      try {
        url = await this.api.streamUrl(track.id, requestOptions);
      } catch (error) {
        if (generation !== this.loadGeneration) return;
        this.loading = false;
        this.isPlaying = false;
        this.changed();
        this.notify(errorMessage(error) || LOAD_FAILED);
        return;
      }
      if (generation !== this.loadGeneration || this.destroyed) return;
      this.offset = offset;
      this.pendingSeek = pendingSeek;
      // Screens, the server save and the neighbours' prefetch follow once the stream request is out.
      this.whenFetching(() => {
        if (generation === this.loadGeneration) this.saveServer(startAt);
        sourceSet();
      });
      this.setSource(url, track.id);
      const playing = autoplay ? this.audio.play() : null;
      this.tracker.setMark(startAt);
      saveResumePoint(track.id, startAt);
      if (playing) await this.awaitPlay(playing);
    }
    if (!autoplay) {
      this.loading = false;
      this.changed();
      return;
    }
    if (sameSource) {
      sourceSet();
      await this.awaitPlay(this.audio.play());
    }
  }

  private async awaitPlay(playing: Promise<void>): Promise<void> {
    const generation = this.loadGeneration;
    try {
      await playing;
    } catch (error) {
      if (generation === this.loadGeneration && !isAbort(error)) {
        this.isPlaying = false;
        this.notify(PLAY_REFUSED);
      }
    } finally {
      if (generation === this.loadGeneration) {
        this.loading = false;
        this.changed();
      }
    }
  }

  private setSource(url: string, trackId: string): void {
    this.switchingSource = true;
    try {
      this.audio.src = url;
      this.sourceUrl = this.audio.src || url;
      this.sourceTrackId = trackId;
      this.audio.load();
    } finally {
      this.switchingSource = false;
    }
    this.isPlaying = !this.audio.paused;
  }

  seek = (seconds: number): void => {
    if (!Number.isFinite(seconds)) return;
    const track = this.currentTrack;
    if (!track) return;
    // A source that began part-way into the track cannot reach what precedes its start.
    if (this.serverSideStart(track) || this.offset > 0) {
      const max = track.duration_seconds;
      const target = Math.max(0, typeof max === 'number' && max > 0 ? Math.min(seconds, max) : seconds);
      void this.seekOnServer(track, target);
      return;
    }
    const max = Number.isFinite(this.audio.duration) ? this.audio.duration : this.duration > 0 ? this.duration : Infinity;
    const target = Math.min(Math.max(0, seconds), max);
    this.offset = 0;
    this.pendingSeek = 0;
    if (this.sourceUrl) this.audio.currentTime = target;
    else this.pendingSeek = target;
    this.currentTime = target;
    this.tracker.setMark(target);
    saveResumePoint(track.id, target);
    this.saveServer(target);
    this.changed();
  };

  private async seekOnServer(track: Track, target: number): Promise<void> {
    const generation = ++this.loadGeneration;
    const wasPlaying = this.isPlaying;
    this.loading = true;
    this.currentTime = target;
    this.changed();
    try {
      const options = this.optionsFor(track) ?? {};
      const url = await this.api.streamUrl(track.id, { ...options, start_ms: Math.round(target * 1000) });
      if (generation !== this.loadGeneration || this.destroyed) return;
      this.offset = target;
      this.pendingSeek = 0;
      this.setSource(url, track.id);
      this.currentTime = target;
      this.tracker.setMark(target);
      saveResumePoint(track.id, target);
      this.saveServer(target);
      if (wasPlaying) await this.audio.play();
    } catch {
      /* a failed seek leaves the previous position */
    } finally {
      if (generation === this.loadGeneration) {
        this.loading = false;
        this.changed();
      }
    }
  }

  // ---- progress ----

  private saveServer(position: number): void {
    const track = this.currentTrack;
    if (!track) return;
    const q = queueWithTrack(this.queueIds, track.id);
    this.lastServerSave = this.now();
    this.saver.save({ trackId: track.id, positionMs: Math.max(0, Math.round(position * 1000)), queueIds: q.ids, index: q.index });
  }

  private saveImmediately(): void {
    const track = this.currentTrack;
    if (!track) return;
    const position = this.trackPosition();
    saveResumePoint(track.id, position);
    const q = queueWithTrack(this.queueIds, track.id);
    this.api
      .updatePlaybackProgress(track.id, Math.max(0, Math.round(position * 1000)), q.ids, q.index, true)
      .catch(() => {});
  }

  private emitListening(reason: ListeningReason): void {
    const event = this.tracker.emit(this.trackPosition(), reason);
    if (!event || !this.sink) return;
    try {
      this.sink.record(event);
    } catch {
      /* the outbox keeps its own copy safe */
    }
  }

  // ---- restore and resync ----

  restore = async (): Promise<void> => {
    if (this.restored || this.restoring || this.currentTrack) return;
    this.restoring = true;
    const actions = this.userActions;
    try {
      let resume = loadResumePoint();
      let server = null;
      try {
        server = await this.api.playbackProgress();
      } catch {
        server = null;
      }
      if (actions !== this.userActions || this.destroyed) return;
      if (server) {
        resume = { trackId: server.track_id, position: server.position_ms / 1000 };
        const q = queueWithTrack(server.queue_track_ids, server.track_id);
        this.setQueue(q.ids, q.index);
      }
      if (!resume) return;
      let track: Track | undefined;
      try {
        track = (await this.resolveTracksByIds([resume.trackId]))[0];
      } catch {
        return;
      }
      if (!track || actions !== this.userActions || this.destroyed) return;
      const at = this.queueIds.indexOf(track.id);
      if (at >= 0) this.setIndex(at);
      await this.loadTrack(track, false, resume.position);
    } finally {
      this.restoring = false;
      this.restored = true;
    }
  };

  resync = async (): Promise<void> => {
    if (this.isPlaying || this.restoring || !this.restored || this.destroyed) return;
    const actions = this.userActions;
    let server;
    try {
      server = await this.api.playbackProgress();
    } catch {
      return;
    }
    if (!server || this.isPlaying || actions !== this.userActions) return;
    const position = server.position_ms / 1000;
    const q = queueWithTrack(server.queue_track_ids, server.track_id);
    if (this.currentTrack && server.track_id === this.currentTrack.id) {
      if (Math.abs(position - this.currentTime) >= RESYNC_TOLERANCE_S) this.seek(position);
      this.setQueue(q.ids, q.index);
      return;
    }
    let track: Track | undefined;
    try {
      track = (await this.resolveTracksByIds([server.track_id]))[0];
    } catch {
      return;
    }
    if (!track || this.isPlaying || actions !== this.userActions) return;
    this.setQueue(q.ids, q.index);
    this.prefetch(q.index);
    await this.loadTrack(track, false, position);
  };

  // ---- element and window events ----

  private bindElement(): void {
    const a = this.audio;
    const on = (type: string, handler: () => void) => {
      a.addEventListener(type, handler);
      this.cleanups.push(() => a.removeEventListener(type, handler));
    };
    on('loadstart', () => {
      if (!this.sourceUrl) return;
      this.loading = true;
      this.changed();
    });
    on('waiting', () => {
      this.loading = true;
      this.changed();
    });
    on('canplay', () => {
      this.loading = false;
      this.changed();
    });
    on('playing', () => {
      this.loading = false;
      this.isPlaying = true;
      this.changed();
    });
    on('play', () => {
      this.isPlaying = true;
      this.tracker.setMark(this.position());
      this.changed();
      window.dispatchEvent(new CustomEvent(MEDIA_FOCUS_EVENT, { detail: 'music' }));
    });
    on('pause', () => {
      this.isPlaying = false;
      if (!a.ended && !this.switchingSource && this.currentTrack) {
        const position = this.trackPosition();
        this.emitListening('pause');
        saveResumePoint(this.currentTrack.id, position);
        this.saveServer(position);
      }
      this.changed();
    });
    on('ended', () => {
      this.emitListening('completed');
      // A server-side start would replay from its start point: the next load starts fresh.
      if (this.offset > 0) this.sourceUrl = null;
      this.offset = 0;
      this.isPlaying = false;
      this.changed();
      this.playNext();
    });
    on('seeking', () => {
      this.tracker.setMark(this.position());
    });
    on('loadedmetadata', () => {
      const id = this.currentTrack?.id ?? null;
      // Time already heard of this track stays counted across a server-side seek.
      const startTracking = (at: number) => {
        if (id !== null && this.tracker.trackId === id) this.tracker.setMark(at);
        else this.tracker.restart(id, at);
      };
      if (this.offset > 0) {
        this.currentTime = this.offset;
        startTracking(this.offset);
      } else if (this.pendingSeek > 0) {
        const d = a.duration;
        const t = Number.isFinite(d) ? Math.min(this.pendingSeek, d) : this.pendingSeek;
        a.currentTime = t;
        this.currentTime = t;
        startTracking(t);
      }
      this.pendingSeek = 0;
      // With metadata preloading a paused element may never report that it can play.
      if (a.paused) this.loading = false;
      this.changed();
    });
    on('durationchange', () => {
      const track = this.currentTrack;
      const known = track?.duration_seconds;
      if (track && (this.offset > 0 || isSegmentTrack(track)) && typeof known === 'number' && known > 0) {
        this.duration = known;
      } else if (Number.isFinite(a.duration) && a.duration > 0) {
        // A stream started part-way holds only the rest of the track.
        this.duration = this.offset + a.duration;
      }
      this.changed();
    });
    on('timeupdate', () => {
      if (!this.currentTrack || !this.sourceUrl || this.sourceTrackId !== this.currentTrack.id) return;
      // Before metadata the element sits at 0 while a browser-side start is pending.
      if (this.pendingSeek > 0) return;
      const position = this.position();
      this.currentTime = position;
      if (!a.paused) this.tracker.accrue(position);
      saveResumePoint(this.currentTrack.id, position);
      if (!a.paused && this.now() - this.lastServerSave >= SERVER_SAVE_INTERVAL_MS) this.saveServer(position);
      this.changed();
    });
    on('error', () => {
      const err = a.error;
      if (!err || !this.sourceUrl) return;
      const current = a.currentSrc || a.src;
      if (current !== this.sourceUrl) return;
      const message = mediaErrorMessage(err.code);
      this.loading = false;
      this.isPlaying = false;
      this.changed();
      if (message) this.notify(message);
    });
  }

  private bindWindow(): void {
    const onFocusEvent = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (detail === 'audiobook' && !this.audio.paused) this.audio.pause();
    };
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') this.saveImmediately();
      else if (document.visibilityState === 'visible') void this.resync();
    };
    const onPageHide = () => {
      // Closing the tab ends the stretch of listening; the outbox keeps it.
      this.emitListening('skip');
      this.saveImmediately();
    };
    const onFocus = () => void this.resync();
    window.addEventListener(MEDIA_FOCUS_EVENT, onFocusEvent);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', onPageHide);
    window.addEventListener('focus', onFocus);
    this.cleanups.push(
      () => window.removeEventListener(MEDIA_FOCUS_EVENT, onFocusEvent),
      () => document.removeEventListener('visibilitychange', onVisibility),
      () => window.removeEventListener('pagehide', onPageHide),
      () => window.removeEventListener('focus', onFocus),
    );
  }

  get isDestroyed(): boolean {
    return this.destroyed;
  }

  destroy = (): void => {
    if (this.destroyed) return;
    this.emitListening('skip');
    this.destroyed = true;
    this.loadGeneration += 1;
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.audio.pause();
    this.audio.removeAttribute('src');
    try {
      this.audio.load();
    } catch {
      /* element already gone */
    }
    this.sourceUrl = null;
    this.sourceTrackId = null;
    this.listeners.clear();
  };
}

export function trackDuration(track: Track): number {
  if (typeof track.cue_duration_ms === 'number' && track.cue_duration_ms > 0) return track.cue_duration_ms / 1000;
  return typeof track.duration_seconds === 'number' && track.duration_seconds > 0 ? track.duration_seconds : 0;
}

function isAbort(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'AbortError';
}

function errorMessage(error: unknown): string {
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message || LOAD_FAILED;
  }
  return LOAD_FAILED;
}
