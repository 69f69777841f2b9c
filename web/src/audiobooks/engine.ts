/*
 * The audiobook player: one book, chapter by chapter, on its own audio element (through the shared
 * media timeline). It knows chapter boundaries inside shared files, skips intros and outros, keeps
 * a speed per book, a sleep timer, reports listening time and progress, keeps a local session, and
 * yields to the music player through the media-focus event. Screens read `store`.
 */
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { ApiClient, AudiobookBookmark, BookDetail, Chapter } from '../api';
import { announceMediaFocus, onMediaFocusLost } from '../frame/mediaFocus';
import { MediaTimeline } from '../media/timeline';
import { pageIsLocal, streamOptionsFor, trackExtension, type StreamOptions } from '../music/player/streamOptions';
import { loadTranscodingSettings } from '../music/player/transcoding';
import { clearSession, readBookSpeed, readSession, writeBookSpeed } from './bookStorage';
import { chapterEnd, chapterLength, chapterStart, clampInChapter, clampSpeed, introAmount, neighbour, outroAmount, type SkipRules, type UserRulesLike } from './geometry';
import { bookmarkChapter, bookmarkFields } from './player/bookmarkPoint';
import { ListeningClock, type ListeningSubject } from './player/listening';
import { ProgressSaves } from './player/progressSaves';
import { findRestorePoint } from './player/sessionRestore';
import { chapterEndAction, effectiveRules, saveDefaultRules } from './player/skipRules';
import { SleepTimer, type SleepSetting } from './player/sleepTimer';
import { initialState, type AudiobookState } from './player/state';

export type { SleepSetting } from './player/sleepTimer';
export type { AudiobookState } from './player/state';

export type AudiobookApi = Pick<
  ApiClient,
  | 'streamUrl'
  | 'updateAudiobookProgress'
  | 'getAudiobookPlaybackRules'
  | 'updateAudiobookPlaybackRules'
  | 'recordAudiobookListeningEvents'
  | 'listContinueAudiobooks'
  | 'getAudiobook'
  | 'getAudiobookProgress'
  | 'createAudiobookBookmark'
>;

export interface AudiobookEngineOptions {
  api: AudiobookApi;
  notify?: (message: string) => void;
  audio?: HTMLAudioElement;
  now?: () => number;
}

const STREAM_FAILED = '无法加载有声书音频';
const PLAY_FAILED = '无法播放有声书';
const ELEMENT_FAILED = '音频加载失败，请检查服务器或转码设置';
const RULES_FAILED = '无法保存播放跳过规则';
const SAVE_EVERY_MS = 12_000;
const NOTICE_MS = 6000;

function message(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function isStreamFile(chapter: Chapter): boolean {
  return trackExtension(chapter.track) === 'strm' || (chapter.track.file_name ?? '').toLowerCase().endsWith('.strm');
}

export class AudiobookEngine {
  readonly store: StoreApi<AudiobookState>;
  readonly audio: HTMLAudioElement;
  private readonly timeline: MediaTimeline;
  private readonly api: AudiobookApi;
  private notifyFn: (message: string) => void;
  private readonly now: () => number;

  private generation = 0;
  private pendingSeek: { generation: number; target: number; autoplay: boolean } | null = null;
  private seekGuard: { generation: number; target: number } | null = null;
  private suppressed = false;
  private userMoved = false;
  private readonly listening: ListeningClock;
  private readonly saves: ProgressSaves;
  private readonly sleepTimer: SleepTimer;
  private rulesBookId: string | null = null;
  private scrubFrom: { generation: number; chapterIndex: number } | null = null;
  private noticeTimer: ReturnType<typeof setTimeout> | undefined;
  /** Chapters started by the user; a session restore in flight gives way when this moves. */
  private starts = 0;
  private restored = false;
  private detach: (() => void) | null = null;
  private destroyed = false;

  constructor(options: AudiobookEngineOptions) {
    this.api = options.api;
    this.notifyFn = options.notify ?? (() => {});
    this.now = options.now ?? Date.now;
    this.timeline = new MediaTimeline(options.audio);
    this.audio = this.timeline.audio;
    this.store = createStore<AudiobookState>()(() => initialState());
    this.listening = new ListeningClock(this.api, this.now);
    this.saves = new ProgressSaves(
      this.api,
      {
        state: () => this.getState(),
        position: () => this.position(),
        fileDuration: () => this.fileDuration(),
        blocked: () => this.suppressed || this.pendingSeek !== null,
      },
      this.now,
    );
    this.sleepTimer = new SleepTimer(this.now);
    this.bindElement();
  }

  get isDestroyed(): boolean {
    return this.destroyed;
  }

  getState = (): AudiobookState => this.store.getState();

  setNotifier(notify: (message: string) => void): void {
    this.notifyFn = notify;
  }

  private set(patch: Partial<AudiobookState>): void {
    if (!this.destroyed) this.store.setState(patch);
  }

  private notify(text: string): void {
    try {
      this.notifyFn(text);
    } catch {
      /* a broken notice must not stop playback */
    }
  }

  // ---- positions ----

  private position(): number {
    return this.timeline.position();
  }

  private fileDuration(): number {
    const d = this.audio.duration;
    if (Number.isFinite(d) && d > 0) return d + this.timeline.offset;
    return this.getState().chapter?.track.duration_seconds ?? 0;
  }

  private rules(): SkipRules {
    const s = this.getState();
    return effectiveRules(s.playbackRules, this.rulesBookId, s.detail?.book ?? null);
  }

  /** Publishes positions and the skip amounts that follow from them. */
  private updatePositions(at = this.position()): void {
    const s = this.getState();
    if (!s.detail || !s.chapter) return;
    const chapters = s.detail.chapters;
    const i = s.chapterIndex;
    const duration = this.fileDuration();
    const start = chapterStart(chapters, i);
    const length = chapterLength(chapters, i, duration);
    const rules = this.rules();
    this.set({
      currentTime: at,
      duration,
      chapterPosition: Math.max(0, at - start),
      chapterDuration: length,
      activeSkipRules: rules,
      effectiveIntroSkip: introAmount(rules, length, i),
      effectiveOutroSkip: outroAmount(rules, length, i, chapters.length),
    });
  }

  // ---- local session, progress, listening ----

  private saveSession(): void {
    this.saves.saveSession();
  }

  syncProgress = (finished = false, keepalive = false): Promise<void> => this.saves.sync(finished, keepalive);

  private subject(): ListeningSubject | null {
    const s = this.getState();
    return s.detail && s.chapter ? { bookId: s.detail.book.id, trackId: s.chapter.track_id, chapterIndex: s.chapter.chapter_index } : null;
  }

  private sendListening(keepalive = false): Promise<void> {
    return this.listening.send(this.subject(), keepalive);
  }

  // ---- starting chapters ----

  /** Plays the chapter at `position` of `detail`; `startMs` is a position in its file. */
  playChapter = (detail: BookDetail, position: number, startMs?: number, autoplay = true, speed?: number): Promise<void> => {
    this.starts += 1;
    return this.startChapter(detail, position, startMs, autoplay, speed);
  };

  private async startChapter(detail: BookDetail, position: number, startMs?: number, autoplay = true, speed?: number): Promise<void> {
    const chapter = detail.chapters[position];
    if (!chapter || this.destroyed) return;
    // The other requests of a switch go out once the stream request is out: the server answers
    // the stream first. Released on every way out of this start.
    let release = () => {};
    const streamOut = new Promise<void>((resolve) => (release = resolve));
    try {
      await this.loadChapter(detail, chapter, position, startMs, autoplay, speed, streamOut, release);
    } finally {
      release();
    }
  }

  private async loadChapter(
    detail: BookDetail,
    chapter: Chapter,
    position: number,
    startMs: number | undefined,
    autoplay: boolean,
    speed: number | undefined,
    streamOut: Promise<void>,
    release: () => void,
  ): Promise<void> {
    // The last position is read now and leaves with the others; the new chapter does not wait for the answers.
    if (this.getState().detail) {
      void this.saves.sync(false, false, streamOut);
      void this.listening.send(this.subject(), false, streamOut);
    }
    const generation = ++this.generation;
    this.timeline.unload();
    this.seekGuard = null;
    this.pendingSeek = null;
    this.suppressed = true;
    this.listening.clearMark();
    const bookSpeed = readBookSpeed(detail.book.id);
    const rate = clampSpeed(bookSpeed ?? speed ?? this.getState().speed);
    const changedBook = this.rulesBookId !== detail.book.id;
    this.set({
      detail,
      chapter,
      chapterIndex: position,
      currentTime: 0,
      duration: 0,
      chapterPosition: 0,
      chapterDuration: chapterLength(detail.chapters, position, 0),
      loading: true,
      playing: false,
      speed: rate,
      ...(changedBook ? { playbackRules: null } : {}),
    });
    if (autoplay) announceMediaFocus('audiobook');
    this.applySpeed(rate);
    this.userMoved = false;
    if (changedBook) {
      this.rulesBookId = detail.book.id;
      const bookId = detail.book.id;
      streamOut.then(() => this.api.getAudiobookPlaybackRules(bookId)).then(
        (rules) => {
          if (this.rulesBookId === bookId && this.getState().detail?.book.id === bookId) {
            this.set({ playbackRules: rules });
            this.updatePositions(this.getState().currentTime);
          }
        },
        () => {},
      );
    }

    const cStart = chapterStart(detail.chapters, position);
    let start = Math.max(0, startMs !== undefined && Number.isFinite(startMs) ? startMs / 1000 : cStart);
    if (startMs === undefined) {
      const intro = introAmount(this.rules(), chapterLength(detail.chapters, position, 0), position);
      if (intro > 0) {
        start = cStart + intro;
        this.showNotice(Math.round(intro), position);
      }
    }
    this.set({ currentTime: start, chapterPosition: Math.max(0, start - cStart) });

    const streamFile = isStreamFile(chapter);
    let options: StreamOptions | null = streamOptionsFor(chapter.track, loadTranscodingSettings(), pageIsLocal());
    if (streamFile) options = { ...(options ?? {}), proxy: true };
    const serverStart = options !== null && start > 0;
    if (serverStart) options = { ...options, start_ms: Math.round(start * 1000) };
    else this.pendingSeek = { generation, target: start, autoplay };
    const load = this.timeline.begin(chapter.track_id, autoplay, start);

    let url: string;
    try {
      url = await this.api.streamUrl(chapter.track_id, options ?? undefined);
    } catch (error) {
      if (generation === this.generation) {
        this.suppressed = false;
        this.pendingSeek = null;
        this.set({ loading: false });
        this.notify(message(error, STREAM_FAILED));
      }
      return;
    }
    const s = this.getState();
    if (load.signal.aborted || generation !== this.generation || s.detail !== detail || s.chapter?.track_id !== chapter.track_id) return;
    this.timeline.finish(load);
    this.serverStart = serverStart ? { generation, start, autoplay } : null;
    this.timeline.whenFetching(release);
    this.timeline.setSource(url, chapter.track_id, serverStart ? start : 0, 0);
    this.applySpeed(rate);
    // Asked before metadata, the element starts at the position itself (its default playback start
    // position) and plays once it has data there: no seek of ours after metadata, no wait for it.
    if (!serverStart && start > 0) this.presetStart(start);
    if (autoplay) {
      if (this.pendingSeek) this.pendingSeek.autoplay = false;
      if (this.serverStart) this.serverStart.autoplay = false;
      this.play();
    }
  }

  private presetStart(seconds: number): void {
    try {
      this.audio.currentTime = seconds;
    } catch {
      /* the element refuses: the seek on metadata takes over */
    }
  }

  private serverStart: { generation: number; start: number; autoplay: boolean } | null = null;

  private showNotice(seconds: number, chapterIndex: number): void {
    clearTimeout(this.noticeTimer);
    this.set({ skippedNotice: { seconds, chapterIndex } });
    this.noticeTimer = setTimeout(() => this.set({ skippedNotice: null }), NOTICE_MS);
  }

  dismissSkippedNotice = (): void => {
    clearTimeout(this.noticeTimer);
    this.set({ skippedNotice: null });
  };

  private applySpeed(rate: number): void {
    try {
      this.audio.defaultPlaybackRate = rate;
      this.audio.playbackRate = rate;
    } catch {
      /* rate outside what the browser accepts */
    }
  }

  private play(): void {
    const p = this.audio.play();
    if (p && typeof p.catch === 'function') {
      p.catch((error: unknown) => {
        if (error instanceof DOMException && error.name === 'AbortError') return;
        this.set({ playing: false, loading: false });
        this.notify(message(error, PLAY_FAILED));
      });
    }
  }

  // ---- element events ----

  private bindElement(): void {
    const a = this.audio;
    const on = (type: string, handler: () => void) => a.addEventListener(type, handler);
    on('loadedmetadata', () => this.onMetadata());
    on('seeked', () => this.onSeeked());
    on('timeupdate', () => this.onTimeUpdate());
    on('ended', () => void this.onEnded());
    on('play', () => {
      if (!this.getState().detail) return;
      this.listening.markAt(this.position());
      this.set({ playing: true });
      announceMediaFocus('audiobook');
    });
    on('playing', () => {
      if (!this.seekGuard && !this.pendingSeek) this.set({ loading: false });
      this.set({ playing: true });
    });
    on('pause', () => {
      if (!this.getState().detail) return;
      this.listening.accrue(this.position());
      this.listening.clearMark();
      this.set({ playing: false });
      // Not the pause of a source being replaced: the switch sends what is due itself.
      if (!this.suppressed && !this.pendingSeek && !this.seekGuard && !this.timeline.switchingSource) {
        void this.sendListening();
        void this.syncProgress(false);
      }
    });
    on('canplay', () => {
      if (!this.seekGuard && !this.pendingSeek) this.set({ loading: false });
    });
    on('waiting', () => this.set({ loading: true }));
    on('ratechange', () => {
      const r = a.playbackRate;
      if (Number.isFinite(r) && r > 0 && this.getState().detail) this.set({ speed: r });
    });
    on('error', () => {
      if (!this.getState().detail || !this.timeline.errorIsCurrent()) return;
      this.set({ loading: false });
      this.notify(ELEMENT_FAILED);
    });
  }

  private onMetadata(): void {
    const g = this.generation;
    const server = this.serverStart;
    if (server && server.generation === g) {
      this.serverStart = null;
      this.applySpeed(this.getState().speed);
      this.seekGuard = null;
      this.suppressed = false;
      this.set({ loading: false });
      this.updatePositions(server.start);
      if (server.autoplay) this.play();
      return;
    }
    const pending = this.pendingSeek;
    if (!pending || pending.generation !== g) return;
    this.applySpeed(this.getState().speed);
    const d = this.audio.duration;
    const duration = Number.isFinite(d) && d > 0 ? d : (this.getState().chapter?.track.duration_seconds ?? pending.target);
    const target = Math.min(Math.max(0, pending.target), Math.max(0, duration));
    this.seekGuard = { generation: g, target };
    if (Math.abs(this.audio.currentTime - target) <= 0.05) {
      this.updatePositions(target);
      this.finishSeek();
      return;
    }
    this.audio.currentTime = target;
    this.updatePositions(target);
  }

  private onSeeked(): void {
    const guard = this.seekGuard;
    if (!guard || guard.generation !== this.generation) return;
    // A landing far from the target (the element clamped it) still ends the seek once it settled.
    if (Math.abs(this.position() - guard.target) > 0.35 && this.audio.seeking) return;
    this.finishSeek();
  }

  private finishSeek(): void {
    const pending = this.pendingSeek;
    this.seekGuard = null;
    this.set({ scrubPreviewSeconds: 0, loading: false });
    const at = this.position();
    this.listening.markAt(at);
    this.updatePositions(at);
    this.pendingSeek = null;
    this.suppressed = false;
    void this.syncProgress(false);
    if (pending?.autoplay) this.play();
  }

  private onTimeUpdate(): void {
    const s = this.getState();
    if (!s.detail || !s.chapter || s.isScrubbing || this.seekGuard || this.pendingSeek || this.serverStart) return;
    if (!this.timeline.sourceUrl) return;
    const at = this.position();
    this.updatePositions(at);
    this.saveSession();
    if (!this.audio.paused) this.listening.accrue(at);

    const { action, userMoved } = chapterEndAction({
      chapters: s.detail.chapters,
      index: s.chapterIndex,
      at,
      fileDuration: this.fileDuration(),
      rules: this.rules(),
      userMoved: this.userMoved,
      sleepAtChapterEnd: s.sleep === 'chapter',
    });
    this.userMoved = userMoved;
    if (action.kind === 'sleep') {
      this.audio.pause();
      this.seekElement(action.at);
      this.set({ sleep: 'off' });
      void this.syncProgress(false);
    } else if (action.kind === 'next') {
      void this.syncProgress(false);
      void this.startChapter(s.detail, action.index, undefined, true);
    }
  }

  private async onEnded(): Promise<void> {
    const s = this.getState();
    if (!s.detail || !s.chapter || s.isScrubbing || this.seekGuard) return;
    void this.sendListening();
    const next = neighbour(s.detail.chapters, s.chapterIndex, 1);
    if (next < 0) {
      this.set({ playing: false });
      await this.syncProgress(true);
      return;
    }
    if (s.sleep === 'chapter') {
      this.audio.pause();
      this.set({ sleep: 'off', playing: false });
      void this.syncProgress(false);
      return;
    }
    void this.startChapter(s.detail, next, undefined, true);
  }

  // ---- transport ----

  pause = (): void => {
    if (!this.audio.paused) this.audio.pause();
  };

  toggle = (): void => {
    const s = this.getState();
    if (!s.detail) return;
    if (this.audio.paused) {
      announceMediaFocus('audiobook');
      if (this.pendingSeek) {
        this.pendingSeek.autoplay = true;
        return;
      }
      if (!this.timeline.sourceUrl) {
        void this.startChapter(s.detail, s.chapterIndex, Math.round(s.currentTime * 1000), true);
        return;
      }
      this.play();
    } else this.pause();
  };

  stop = async (): Promise<void> => {
    if (!this.getState().detail) return;
    await Promise.all([this.syncProgress(false), this.sendListening()]);
    this.generation += 1;
    this.timeline.unload();
    this.pendingSeek = null;
    this.seekGuard = null;
    this.set({ ...initialState(), volume: this.getState().volume, muted: this.getState().muted });
  };

  private seekElement(target: number): void {
    const d = this.audio.duration;
    const t = Number.isFinite(d) ? Math.min(Math.max(0, target), d) : Math.max(0, target);
    this.timeline.seekElement(t);
    this.updatePositions(t);
  }

  /** Seconds on the file's timeline. */
  seekTo = (target: number): void => {
    const s = this.getState();
    if (!Number.isFinite(target) || !s.detail || !s.chapter) return;
    this.userMoved = true;
    let options = streamOptionsFor(s.chapter.track, loadTranscodingSettings(), pageIsLocal());
    if (isStreamFile(s.chapter)) options = { ...(options ?? {}), proxy: true };
    if (!options) {
      this.seekElement(target);
      return;
    }
    const generation = this.generation;
    const at = Math.max(0, target);
    this.set({ loading: true });
    this.seekGuard = null;
    this.api.streamUrl(s.chapter.track_id, { ...options, start_ms: Math.round(at * 1000) }).then(
      (url) => {
        if (generation !== this.generation) return;
        this.timeline.setSource(url, s.chapter!.track_id, at, 0);
        this.applySpeed(this.getState().speed);
        this.updatePositions(at);
        this.listening.markAt(at);
        this.play();
      },
      () => this.set({ loading: false }),
    );
  };

  private guardedSeek(target: number): void {
    this.seekGuard = { generation: this.generation, target };
    this.listening.clearMark();
    this.seekTo(target);
    if (this.timeline.offset > 0 || !this.timeline.sourceUrl) this.seekGuard = null;
  }

  seekBy = (delta: number): void => {
    const s = this.getState();
    if (!s.detail || !Number.isFinite(delta)) return;
    const i = s.chapterIndex;
    const target = clampInChapter(
      this.position() + delta,
      chapterStart(s.detail.chapters, i),
      chapterEnd(s.detail.chapters, i, this.fileDuration()),
    );
    this.guardedSeek(target);
  };

  beginScrub = (): void => {
    const s = this.getState();
    if (!s.detail) return;
    this.userMoved = true;
    this.scrubFrom = { generation: this.generation, chapterIndex: s.chapterIndex };
    this.set({ isScrubbing: true, scrubPreviewSeconds: s.chapterPosition });
  };

  previewScrub = (seconds: number): void => {
    if (!this.getState().isScrubbing || !Number.isFinite(seconds)) return;
    this.set({ scrubPreviewSeconds: Math.max(0, seconds) });
  };

  /** Seconds within the chapter. */
  commitScrub = (seconds: number): void => {
    const s = this.getState();
    const from = this.scrubFrom;
    this.scrubFrom = null;
    this.userMoved = true;
    if (!s.detail || !from || from.generation !== this.generation || from.chapterIndex !== s.chapterIndex || !Number.isFinite(seconds)) {
      this.set({ isScrubbing: false });
      return;
    }
    const start = chapterStart(s.detail.chapters, s.chapterIndex);
    const target = clampInChapter(start + seconds, start, chapterEnd(s.detail.chapters, s.chapterIndex, this.fileDuration()));
    this.set({ isScrubbing: false });
    this.guardedSeek(target);
    this.saveSession();
  };

  replaySkippedIntro = (): void => {
    const s = this.getState();
    if (!s.detail) return;
    this.dismissSkippedNotice();
    this.userMoved = true;
    this.guardedSeek(chapterStart(s.detail.chapters, s.chapterIndex));
  };

  changeChapter = (direction: -1 | 1): void => {
    const s = this.getState();
    if (!s.detail) return;
    const next = neighbour(s.detail.chapters, s.chapterIndex, direction);
    if (next >= 0) void this.playChapter(s.detail, next, undefined, true);
  };

  // ---- settings ----

  setSpeed = (value: number): void => {
    const rate = clampSpeed(value);
    this.applySpeed(rate);
    this.set({ speed: rate });
    const book = this.getState().detail?.book.id;
    if (book) writeBookSpeed(book, rate);
  };

  setVolume = (value: number): void => {
    const v = Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : 1;
    this.set({ volume: v, muted: v === 0 });
    this.applyVolume();
  };

  setMuted = (muted: boolean): void => {
    this.set({ muted });
    this.applyVolume();
  };

  private applyVolume(): void {
    const s = this.getState();
    this.audio.volume = s.muted ? 0 : s.volume;
  }

  setSleepTimer = (sleep: SleepSetting): void => {
    this.set({ sleep: this.sleepTimer.set(sleep) });
  };

  updatePlaybackRules = async (rules: Partial<UserRulesLike>, saveAsDefault = false): Promise<void> => {
    if (saveAsDefault) saveDefaultRules(rules, this.getState().playbackRules);
    const detail = this.getState().detail;
    if (detail) {
      try {
        const answer = await this.api.updateAudiobookPlaybackRules(detail.book.id, {
          intro_skip_ms: rules.intro_skip_ms ?? 0,
          outro_skip_ms: rules.outro_skip_ms ?? 0,
          keep_first_intro: rules.keep_first_intro ?? false,
        });
        if (this.getState().detail?.book.id === detail.book.id) {
          this.rulesBookId = detail.book.id;
          this.set({ playbackRules: answer });
        }
      } catch (error) {
        this.notify(message(error, RULES_FAILED));
      }
    }
    this.updatePositions(this.getState().currentTime);
  };

  // ---- bookmarks ----

  /** Creates a bookmark at the current position; answers it, or throws the server's failure. */
  addBookmark = async (note: string): Promise<AudiobookBookmark | null> => {
    const s = this.getState();
    if (!s.detail || !s.chapter) return null;
    return this.api.createAudiobookBookmark(s.detail.book.id, bookmarkFields(s.chapter, this.position(), note));
  };

  /** Plays a bookmark of the open book; false when it names no chapter. */
  jumpToBookmark = (detail: BookDetail, bookmark: AudiobookBookmark): boolean => {
    const at = bookmarkChapter(detail, bookmark);
    if (at < 0) return false;
    void this.playChapter(detail, at, bookmark.position_ms, true);
    return true;
  };

  // ---- session restore ----

  /** Once per page: the last book, paused where it was left (local session or server progress). */
  restore = async (): Promise<void> => {
    if (this.restored) return;
    this.restored = true;
    const startsBefore = this.starts;
    const yielded = () => this.destroyed || this.starts !== startsBefore || this.getState().detail !== null;
    const session = readSession();
    try {
      const point = await findRestorePoint(this.api, session, yielded);
      // A book the user started meanwhile wins over the restored one.
      if (!point || yielded()) return;
      await this.startChapter(point.detail, point.index, point.startMs, false, point.speed);
    } catch {
      clearSession();
    }
  };

  // ---- lifecycle ----

  private tick = (): void => {
    const s = this.getState();
    if (!s.detail) return;
    if (!this.audio.paused) {
      this.listening.accrue(this.position());
      if (this.saves.due(SAVE_EVERY_MS)) void this.syncProgress(false);
    }
    if (this.listening.pending >= 1) void this.sendListening();
    if (this.sleepTimer.due(s.sleep)) {
      this.pause();
      this.set({ sleep: 'off' });
    }
  };

  private leave = (): void => {
    if (!this.getState().detail) return;
    this.saveSession();
    void this.syncProgress(false, true);
    void this.sendListening(true);
  };

  attach = (): (() => void) => {
    if (this.detach || this.destroyed) return this.detach ?? (() => {});
    const stopFocus = onMediaFocusLost('audiobook', () => {
      if (this.getState().detail && !this.audio.paused) this.pause();
    });
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') this.leave();
    };
    const timer = setInterval(this.tick, 1000);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', this.leave);
    const detach = () => {
      stopFocus();
      clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pagehide', this.leave);
      if (this.detach === detach) this.detach = null;
    };
    this.detach = detach;
    return detach;
  };

  destroy = (): void => {
    if (this.destroyed) return;
    this.leave();
    this.generation += 1;
    this.detach?.();
    clearTimeout(this.noticeTimer);
    this.timeline.unload();
    this.destroyed = true;
  };
}
