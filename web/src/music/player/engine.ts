/*
 * Music engine: composes the media timeline (element, source, offset, loads), the play queue
 * (IDs, mode, cache, lookups) and progress sync (saves, restore, resync), and keeps listening
 * time. Screens read `store` (a zustand store) or `getSnapshot()`, and call:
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
 *   attach()                        listen to the window (page hidden, left, focused); answers detach
 *   destroy()                       tear down (emits the last listening event)
 */
import { createStore, type StoreApi } from 'zustand/vanilla';
import { MediaTimeline, type MediaLoad } from '../../media/timeline';
import { LOAD_FAILED, PLAY_REFUSED, RESUME_REFUSED, mediaErrorMessage } from './mediaErrors';
import { ListeningTracker, type ListeningReason } from './listeningEvents';
import type { ListeningSink } from './listeningOutbox';
import type { PlayMode } from './playModes';
import type { PlayerApi } from './playerApi';
import { PlayQueue } from './playQueue';
import { ProgressSync, type SyncHost } from './progressSync';
import { uniqueIds } from './queueRules';
import { saveResumePoint } from './queueStorage';
import { isSegmentTrack, pageIsLocal, streamOptionsFor, type StreamOptions } from './streamOptions';
import type { Track } from './track';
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

/** How long a press on play may keep screens waiting for the stream request to go out. */
const NOTICE_HOLD_MS = 50;

export class MusicEngine {
  readonly audio: HTMLAudioElement;
  /** Published state; held back for a moment while a new stream request leaves (see holdNotices). */
  readonly store: StoreApi<PlayerState>;
  private readonly api: PlayerApi;
  private sink: ListeningSink | null;
  private notifyFn: (message: string) => void;
  private readonly isLocal: () => boolean;
  private readonly random: () => number;

  private readonly timeline: MediaTimeline;
  private readonly queue: PlayQueue;
  private readonly progress: ProgressSync;
  private readonly tracker = new ListeningTracker();
  private readonly elementCleanups: Array<() => void> = [];
  private detachWindow: (() => void) | null = null;

  private currentTrack: Track | null = null;
  private isPlaying = false;
  private loading = false;
  private currentTime = 0;
  private duration = 0;
  private volume = 1;
  private muted = false;

  private userActions = 0;
  /** The load whose stream URL is still on its way (its source not yet on the element). */
  private awaitingUrl: MediaLoad | null = null;
  private destroyed = false;

  private snapshot: PlayerState;
  private holds = 0;
  private heldChange = false;

  constructor(options: EngineOptions) {
    this.api = options.api;
    this.sink = options.sink ?? null;
    this.notifyFn = options.notify ?? (() => {});
    this.isLocal = options.isLocal ?? pageIsLocal;
    this.random = options.random ?? Math.random;
    this.timeline = new MediaTimeline(options.audio);
    this.audio = this.timeline.audio;
    this.queue = new PlayQueue(this.api, () => this.changed());
    this.progress = new ProgressSync(this.api, options.now ?? Date.now);
    this.snapshot = this.buildSnapshot();
    this.store = createStore<PlayerState>()(() => this.snapshot);
    this.bindElement();
  }

  // ---- state ----

  subscribe = (listener: () => void): (() => void) => this.store.subscribe(listener);

  /** The latest state, even while its publication is held back. */
  getSnapshot = (): PlayerState => this.snapshot;

  setNotifier(notify: (message: string) => void): void {
    this.notifyFn = notify;
  }

  setSink(sink: ListeningSink | null): void {
    this.sink = sink;
  }

  private buildSnapshot(): PlayerState {
    const ids = this.queue.ids;
    return {
      currentTrack: this.currentTrack,
      isPlaying: this.isPlaying,
      loading: this.loading,
      currentTime: this.currentTime,
      duration: this.duration,
      volume: this.volume,
      muted: this.muted,
      queue: this.queue.tracks,
      queueIds: ids,
      queueLength: ids.length,
      queueIndex: this.queue.index,
      playMode: this.queue.mode,
    };
  }

  private changed(): void {
    // The queue calls back while the engine is still being built.
    if (!this.store) return;
    this.snapshot = this.buildSnapshot();
    if (this.holds > 0) {
      this.heldChange = true;
      return;
    }
    if (!this.destroyed) this.store.setState(this.snapshot, true);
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
        if (!this.destroyed) this.store.setState(this.snapshot, true);
      }
    };
    // A slow stream URL (a media-token renewal) must not leave the screens behind.
    setTimeout(release, NOTICE_HOLD_MS);
    return release;
  }

  private notify(message: string): void {
    try {
      this.notifyFn(message);
    } catch {
      /* a broken notice must not break playback */
    }
  }

  // ---- positions ----

  /**
   * The current track's position for saves and listening time. The element's own time only
   * counts once it plays this track's source from where it should: before that (a start still
   * waiting for metadata, the next track's address still on its way, a finished server-side
   * start) the engine's own position holds the truth.
   */
  private trackPosition(): number {
    const track = this.currentTrack;
    const t = this.timeline;
    if (!track || !t.sourceUrl || t.pendingSeek > 0 || t.sourceKey !== track.id || this.awaitingUrl) return this.currentTime;
    return t.position();
  }

  private optionsFor(track: Track): StreamOptions | null {
    return streamOptionsFor(track, loadTranscodingSettings(), this.isLocal());
  }

  private serverSideStart(track: Track): boolean {
    return this.optionsFor(track) !== null || isSegmentTrack(track);
  }

  // ---- queue ----

  private setQueue(ids: string[], index: number): void {
    this.queue.set(ids, index);
  }

  /** A queue edit that starts no load: the server learns the new queue with the position. */
  private queueEdited(): void {
    if (this.currentTrack) this.progress.save(this.currentTrack.id, this.trackPosition(), this.queue.ids);
  }

  cacheTracks = (tracks: readonly Track[]): void => {
    this.queue.remember(tracks);
  };

  resolveTracksByIds = (ids: readonly string[]): Promise<Track[]> => this.queue.resolve(ids);

  /** Background lookup for screens listing the queue: IDs known to be gone are not asked again. */
  preloadTracks = (ids: readonly string[]): Promise<void> => this.queue.preload(ids);

  private cancelPending(): void {
    this.userActions += 1;
    this.queue.clearAim();
    this.timeline.cancel();
    this.awaitingUrl = null;
  }

  playTrack = (track: Track, context?: readonly string[] | readonly Track[]): void => {
    this.cancelPending();
    this.queue.cache.store(track);
    let ids: string[];
    if (context && context.length > 0 && typeof context[0] !== 'string') {
      const tracks = (context as readonly Track[]).filter((t) => t && typeof t.id === 'string');
      this.queue.cache.storeAll(tracks);
      ids = uniqueIds(tracks.map((t) => t.id));
    } else if (context) {
      ids = uniqueIds(context as readonly string[]);
    } else {
      ids = this.queue.ids.slice();
    }
    if (!ids.includes(track.id)) ids.push(track.id);
    const release = this.holdNotices();
    this.setQueue(ids, ids.indexOf(track.id));
    void this.loadTrack(track, true, 0, () => {
      release();
      this.queue.prefetch();
    });
  };

  playQueueIndex = async (index: number): Promise<void> => {
    this.cancelPending();
    const actions = this.userActions;
    const id = this.queue.ids[index];
    if (id === undefined) return;
    // A second step pressed while this entry is looked up counts from here.
    const endAim = this.queue.aim(index);
    try {
      let track = this.queue.cache.get(id);
      if (!track) {
        try {
          track = (await this.resolveTracksByIds([id]))[0];
        } catch (error) {
          if (actions === this.userActions) this.notify(errorMessage(error));
          return;
        }
      }
      if (!track || actions !== this.userActions) return;
      const release = this.holdNotices();
      this.queue.setIndex(index, false);
      endAim();
      await this.loadTrack(track, true, 0, () => {
        release();
        this.queue.prefetch();
      });
    } finally {
      endAim();
    }
  };

  togglePlayback = (): void => {
    this.userActions += 1;
    if (!this.currentTrack) {
      this.playStep(1);
      return;
    }
    const pending = this.timeline.pendingLoad;
    if (pending && pending.key === this.currentTrack.id) {
      // Still loading: the press decides whether it plays once loaded.
      pending.autoplay = !pending.autoplay;
      if (!pending.autoplay && !this.audio.paused) this.audio.pause();
      this.loading = pending.autoplay;
      this.changed();
      return;
    }
    if (this.audio.error && this.timeline.sourceUrl) {
      // The source failed (a dropped connection, say): play asks for it again where it stopped.
      this.timeline.dropSource();
    }
    if (!this.timeline.sourceUrl) {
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
    const index = this.queue.step(direction, this.random);
    if (index < 0) return;
    void this.playQueueIndex(index);
  }

  enqueue = (track: Track): void => {
    this.queue.enqueue(track);
    this.queueEdited();
  };

  enqueueNext = (track: Track): void => {
    this.queue.enqueueNext(track);
    this.queueEdited();
  };

  clearQueue = (): void => {
    this.queue.clear();
    this.queueEdited();
  };

  cyclePlayMode = (): void => this.queue.cycleMode();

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
    this.queue.cache.store(track);
    this.queue.cache.pin(track.id);
    const t = this.timeline;
    const sameSource = this.currentTrack?.id === track.id && t.sourceKey === track.id && t.sourceUrl !== null && !this.awaitingUrl;
    if (sameSource) {
      if (!autoplay) {
        this.loading = false;
        this.changed();
        return;
      }
      sourceSet();
      await this.awaitPlay(this.audio.play(), null);
      return;
    }
    if (this.tracker.trackId !== track.id) {
      this.emitListening('skip');
      this.tracker.restart(track.id, 0);
    }
    const load = t.begin(track.id, autoplay, start);
    this.currentTrack = track;
    this.duration = trackDuration(track);
    this.loading = true;
    // Show where playback will begin right away, not after metadata arrives.
    this.currentTime = load.start;
    this.changed();
    let url: string | null;
    try {
      url = await this.streamFor(track, load);
    } catch (error) {
      if (load.signal.aborted) return;
      t.finish(load);
      this.loading = false;
      this.isPlaying = false;
      this.changed();
      this.notify(errorMessage(error) || LOAD_FAILED);
      return;
    }
    if (url === null) return;
    const startAt = load.start;
    const serverSide = this.serverSideStart(track) && startAt > 0;
    // Screens, the server save and the neighbours' prefetch follow once the stream request is out.
    t.whenFetching(() => {
      if (!load.signal.aborted) this.saveServer(startAt);
      sourceSet();
    });
    t.setSource(url, track.id, serverSide ? startAt : 0, serverSide ? 0 : startAt);
    this.isPlaying = !this.audio.paused;
    this.currentTime = startAt;
    this.tracker.setMark(startAt);
    saveResumePoint(track.id, startAt);
    if (!load.autoplay) {
      t.finish(load);
      this.loading = false;
      this.changed();
      return;
    }
    await this.awaitPlay(this.audio.play(), load);
  }

  /**
   * Asks the stream URL for `load`, again when a seek moved a server-side start meanwhile.
   * Null when the load was replaced meanwhile; a failure to build the URL is thrown.
   */
  private async streamFor(track: Track, load: MediaLoad, fromServer = false): Promise<string | null> {
    this.awaitingUrl = load;
    try {
      for (;;) {
        const asked = load.start;
        const options = this.optionsFor(track);
        const serverSide = fromServer || ((options !== null || isSegmentTrack(track)) && asked > 0);
        const request: StreamOptions | undefined = serverSide ? { ...(options ?? {}), start_ms: Math.round(asked * 1000) } : (options ?? undefined);
        const url = await this.api.streamUrl(track.id, request);
        if (load.signal.aborted || this.destroyed) return null;
        const stillServerSide = fromServer || (this.serverSideStart(track) && load.start > 0);
        if (load.start === asked || (!serverSide && !stillServerSide)) return url;
      }
    } finally {
      if (this.awaitingUrl === load) this.awaitingUrl = null;
    }
  }

  private async awaitPlay(playing: Promise<void>, load: MediaLoad | null): Promise<void> {
    const current = () => (load ? !load.signal.aborted : !this.timeline.pendingLoad);
    try {
      await playing;
    } catch (error) {
      if (current() && !isAbort(error)) {
        this.isPlaying = false;
        this.notify(PLAY_REFUSED);
      }
    } finally {
      if (current()) {
        if (load) this.timeline.finish(load);
        this.loading = false;
        this.changed();
      }
    }
  }

  seek = (seconds: number): void => {
    if (!Number.isFinite(seconds)) return;
    const track = this.currentTrack;
    if (!track) return;
    const waiting = this.awaitingUrl;
    if (waiting && waiting.key === track.id) {
      // The source is still on its way: it starts where the user now asks.
      const target = this.clampTarget(track, seconds);
      waiting.start = target;
      this.currentTime = target;
      this.tracker.setMark(target);
      saveResumePoint(track.id, target);
      this.changed();
      return;
    }
    // A source that began part-way into the track cannot reach what precedes its start.
    if (this.serverSideStart(track) || this.timeline.offset > 0) {
      void this.seekOnServer(track, this.clampTarget(track, seconds));
      return;
    }
    const max = Number.isFinite(this.audio.duration) ? this.audio.duration : this.duration > 0 ? this.duration : Infinity;
    const target = Math.min(Math.max(0, seconds), max);
    this.timeline.seekElement(target);
    this.currentTime = target;
    this.tracker.setMark(target);
    saveResumePoint(track.id, target);
    this.saveServer(target);
    this.changed();
  };

  private clampTarget(track: Track, seconds: number): number {
    const max = track.duration_seconds;
    return Math.max(0, typeof max === 'number' && max > 0 ? Math.min(seconds, max) : seconds);
  }

  private async seekOnServer(track: Track, target: number): Promise<void> {
    // A seek while the track is still starting keeps the start's wish to play.
    const wasPlaying = this.isPlaying || (this.timeline.pendingLoad?.autoplay ?? false);
    const load = this.timeline.begin(track.id, wasPlaying, target);
    this.loading = true;
    this.currentTime = target;
    this.changed();
    try {
      const url = await this.streamFor(track, load, true);
      if (url === null) return;
      const at = load.start;
      this.timeline.setSource(url, track.id, at, 0);
      this.isPlaying = !this.audio.paused;
      this.currentTime = at;
      this.tracker.setMark(at);
      saveResumePoint(track.id, at);
      this.saveServer(at);
      if (load.autoplay) await this.audio.play();
    } catch {
      /* a failed seek leaves the previous position */
    } finally {
      if (!load.signal.aborted) {
        this.timeline.finish(load);
        this.loading = false;
        this.changed();
      }
    }
  }

  // ---- progress ----

  private saveServer(position: number): void {
    const track = this.currentTrack;
    if (track) this.progress.save(track.id, position, this.queue.ids);
  }

  private saveOnLeave(): void {
    const track = this.currentTrack;
    if (track) this.progress.saveOnLeave(track.id, this.trackPosition(), this.queue.ids);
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

  private readonly host: SyncHost = {
    state: () => ({
      currentTrack: this.currentTrack,
      currentTime: this.currentTime,
      isPlaying: this.isPlaying,
      userActions: this.userActions,
      destroyed: this.destroyed,
    }),
    setQueue: (ids, index) => this.setQueue(ids, index),
    prefetch: (index) => this.queue.prefetch(index),
    resolve: (ids) => this.resolveTracksByIds(ids),
    loadPaused: async (track, position) => {
      const at = this.queue.ids.indexOf(track.id);
      if (at >= 0) this.queue.setIndex(at);
      await this.loadTrack(track, false, position);
    },
    seek: (seconds) => this.seek(seconds),
  };

  restore = (): Promise<void> => this.progress.restore(this.host);

  resync = (): Promise<void> => this.progress.resync(this.host);

  // ---- element and window events ----

  private bindElement(): void {
    const a = this.audio;
    const t = this.timeline;
    const on = (type: string, handler: () => void) => {
      a.addEventListener(type, handler);
      this.elementCleanups.push(() => a.removeEventListener(type, handler));
    };
    on('loadstart', () => {
      if (!t.sourceUrl) return;
      this.loading = true;
      this.changed();
    });
    on('waiting', () => {
      this.loading = true;
      this.changed();
    });
    on('canplay', () => {
      if (this.awaitingUrl) return;
      this.loading = false;
      this.changed();
    });
    on('playing', () => {
      if (!this.awaitingUrl) this.loading = false;
      this.isPlaying = true;
      this.changed();
    });
    on('play', () => {
      this.isPlaying = true;
      this.tracker.setMark(this.trackPosition());
      this.changed();
      window.dispatchEvent(new CustomEvent(MEDIA_FOCUS_EVENT, { detail: 'music' }));
    });
    on('pause', () => {
      this.isPlaying = false;
      if (!a.ended && !t.switchingSource && this.currentTrack) {
        const position = this.trackPosition();
        this.emitListening('pause');
        saveResumePoint(this.currentTrack.id, position);
        this.saveServer(position);
      }
      this.changed();
    });
    on('ended', () => {
      this.isPlaying = false;
      // The end of a source replaced by one still on its way (a track chosen meanwhile) moves nothing.
      if (this.awaitingUrl || t.sourceKey !== this.currentTrack?.id) {
        this.changed();
        return;
      }
      this.emitListening('completed');
      // A server-side start would replay from its start point: the next load starts fresh.
      if (t.offset > 0) t.dropSource();
      t.resetOffset();
      this.changed();
      this.playNext();
    });
    on('seeking', () => {
      if (!this.awaitingUrl) this.tracker.setMark(t.position());
    });
    on('loadedmetadata', () => {
      const id = this.currentTrack?.id ?? null;
      if (this.awaitingUrl || t.sourceKey !== id) return;
      const at = t.applyMetadata();
      if (at !== null) {
        this.currentTime = at;
        // Time already heard of this track stays counted across a server-side seek.
        if (id !== null && this.tracker.trackId === id) this.tracker.setMark(at);
        else this.tracker.restart(id, at);
      }
      // With metadata preloading a paused element may never report that it can play.
      if (a.paused && !t.pendingLoad) this.loading = false;
      this.changed();
    });
    on('durationchange', () => {
      const track = this.currentTrack;
      if (this.awaitingUrl || t.sourceKey !== track?.id) return;
      const known = track?.duration_seconds;
      if (track && (t.offset > 0 || isSegmentTrack(track)) && typeof known === 'number' && known > 0) {
        this.duration = known;
      } else if (Number.isFinite(a.duration) && a.duration > 0) {
        // A stream started part-way holds only the rest of the track.
        this.duration = t.offset + a.duration;
      }
      this.changed();
    });
    on('timeupdate', () => {
      const track = this.currentTrack;
      if (!track || !t.sourceUrl || t.sourceKey !== track.id || this.awaitingUrl) return;
      // Before metadata the element sits at 0 while a browser-side start is pending.
      if (t.pendingSeek > 0) return;
      const position = t.position();
      this.currentTime = position;
      if (!a.paused) this.tracker.accrue(position);
      saveResumePoint(track.id, position);
      if (!a.paused && this.progress.due) this.saveServer(position);
      this.changed();
    });
    on('error', () => {
      if (!t.errorIsCurrent()) return;
      const message = mediaErrorMessage(a.error?.code);
      this.loading = false;
      this.isPlaying = false;
      this.changed();
      if (message) this.notify(message);
    });
  }

  /** Listens to the window; answers the function that stops it. Once per engine. */
  attach = (): (() => void) => {
    if (this.detachWindow || this.destroyed) return this.detachWindow ?? (() => {});
    const onFocusEvent = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (detail === 'audiobook' && !this.audio.paused) this.audio.pause();
    };
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') this.saveOnLeave();
      else if (document.visibilityState === 'visible') void this.resync();
    };
    const onPageHide = () => {
      // Closing the tab ends the stretch of listening; the outbox keeps it.
      this.emitListening('skip');
      this.saveOnLeave();
    };
    const onFocus = () => void this.resync();
    window.addEventListener(MEDIA_FOCUS_EVENT, onFocusEvent);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', onPageHide);
    window.addEventListener('focus', onFocus);
    const detach = () => {
      window.removeEventListener(MEDIA_FOCUS_EVENT, onFocusEvent);
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pagehide', onPageHide);
      window.removeEventListener('focus', onFocus);
      if (this.detachWindow === detach) this.detachWindow = null;
    };
    this.detachWindow = detach;
    return detach;
  };

  get isDestroyed(): boolean {
    return this.destroyed;
  }

  destroy = (): void => {
    if (this.destroyed) return;
    this.emitListening('skip');
    this.destroyed = true;
    this.awaitingUrl = null;
    this.detachWindow?.();
    for (const cleanup of this.elementCleanups.splice(0)) cleanup();
    this.timeline.unload();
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
