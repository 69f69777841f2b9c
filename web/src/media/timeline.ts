/*
 * One audio element and the timeline of what it plays: the source (a URL and the key of the
 * item it belongs to), the time offset of a stream the server started part-way, a pending
 * browser-side seek applied once metadata arrives, and the load in progress. Each load owns an
 * AbortController: a newer load, a cancel or a dispose aborts it, so an answer that arrives late
 * (a stream URL, a play promise) sees its signal aborted and drops itself.
 *
 * It knows nothing of tracks or books: players keep their own items and ask it for positions.
 */

export interface MediaLoad {
  readonly signal: AbortSignal;
  /** The item being loaded. */
  readonly key: string;
  /** Whether the load should start playing once its source is set. */
  autoplay: boolean;
  /** Where the item should start, in seconds on the item's timeline. */
  start: number;
}

interface LoadEntry extends MediaLoad {
  controller: AbortController;
}

/** How long a caller waits for the element to start fetching a new source before going on. */
export const FETCH_WAIT_MS = 50;

export class MediaTimeline {
  readonly audio: HTMLAudioElement;
  private load: LoadEntry | null = null;
  private url: string | null = null;
  private key: string | null = null;
  private offsetSeconds = 0;
  private pending = 0;
  private switching = false;

  constructor(audio?: HTMLAudioElement) {
    this.audio = audio ?? document.createElement('audio');
    this.audio.preload = 'metadata';
  }

  /** Starts a load of `key`, aborting the one before. */
  begin(key: string, autoplay: boolean, start: number): MediaLoad {
    this.load?.controller.abort();
    const controller = new AbortController();
    this.load = { controller, signal: controller.signal, key, autoplay, start: finiteStart(start) };
    return this.load;
  }

  /** The load not yet finished, if any. */
  get pendingLoad(): MediaLoad | null {
    return this.load && !this.load.signal.aborted ? this.load : null;
  }

  /** Ends `load` (when still the current one) without aborting it. */
  finish(load: MediaLoad): void {
    if (this.load === load) this.load = null;
  }

  /** Aborts the load in progress. */
  cancel(): void {
    this.load?.controller.abort();
    this.load = null;
  }

  get sourceUrl(): string | null {
    return this.url;
  }

  /** The key of the item whose source is on the element. */
  get sourceKey(): string | null {
    return this.key;
  }

  get offset(): number {
    return this.offsetSeconds;
  }

  get pendingSeek(): number {
    return this.pending;
  }

  /** True while a new source is being put on the element (its pause event is not the user's). */
  get switchingSource(): boolean {
    return this.switching;
  }

  /**
   * Puts a source on the element. `offset` is how much of the item precedes the source's time 0
   * (a server-side start); `pendingSeek` a browser-side start applied on metadata.
   */
  setSource(url: string, key: string, offset: number, pendingSeek: number): void {
    this.offsetSeconds = finiteStart(offset);
    this.pending = finiteStart(pendingSeek);
    this.switching = true;
    try {
      this.audio.src = url;
      this.url = this.audio.src || url;
      this.key = key;
      this.audio.load();
    } finally {
      this.switching = false;
    }
  }

  /** Forgets the source so the next play loads it again (a failed or finished server-side start). */
  dropSource(): void {
    this.url = null;
  }

  /** Removes the source from the element. */
  unload(): void {
    this.cancel();
    this.url = null;
    this.key = null;
    this.offsetSeconds = 0;
    this.pending = 0;
    this.switching = true;
    try {
      this.audio.pause();
      this.audio.removeAttribute('src');
      this.audio.load();
    } catch {
      /* element already gone */
    } finally {
      this.switching = false;
    }
  }

  resetOffset(): void {
    this.offsetSeconds = 0;
  }

  /** Position on the item's timeline: the offset plus the element's time. */
  position(): number {
    const t = this.audio.currentTime;
    return this.offsetSeconds + (Number.isFinite(t) ? t : 0);
  }

  /** Browser-side seek on the current source (the offset becomes 0). */
  seekElement(seconds: number): void {
    this.offsetSeconds = 0;
    this.pending = 0;
    if (this.url) this.audio.currentTime = seconds;
    else this.pending = seconds;
  }

  /**
   * On metadata: applies a pending browser-side seek (capped at the element's duration) and
   * answers where the item now stands, or null when nothing moved.
   */
  applyMetadata(): number | null {
    let at: number | null = null;
    if (this.offsetSeconds > 0) {
      at = this.offsetSeconds;
    } else if (this.pending > 0) {
      const d = this.audio.duration;
      at = Number.isFinite(d) ? Math.min(this.pending, d) : this.pending;
      this.audio.currentTime = at;
    }
    this.pending = 0;
    return at;
  }

  /** Whether an element error belongs to the current source (not to one replaced since). */
  errorIsCurrent(): boolean {
    if (!this.audio.error || !this.url) return false;
    return (this.audio.currentSrc || this.audio.src) === this.url;
  }

  /** Runs `then` once the element has started fetching its new source, or after FETCH_WAIT_MS. */
  whenFetching(then: () => void): void {
    const a = this.audio;
    const go = () => {
      clearTimeout(timer);
      a.removeEventListener('loadstart', go);
      then();
    };
    a.addEventListener('loadstart', go);
    const timer = setTimeout(go, FETCH_WAIT_MS);
  }
}

function finiteStart(value: number): number {
  return Number.isFinite(value) && value > 0 ? value : 0;
}
