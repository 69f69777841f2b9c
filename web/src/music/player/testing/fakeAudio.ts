// A scriptable stand-in for the audio element: jsdom has no media playback.
export class FakeAudio extends EventTarget {
  preload = '';
  currentSrc = '';
  private source = '';
  currentTime = 0;
  duration = NaN;
  paused = true;
  ended = false;
  error: { code: number } | null = null;
  volume = 1;
  muted = false;
  refusePlay = false;
  loads = 0;

  get src(): string {
    return this.source;
  }
  set src(value: string) {
    this.source = value;
    this.currentSrc = value;
  }
  removeAttribute(name: string): void {
    if (name === 'src') this.src = '';
  }
  load(): void {
    this.loads += 1;
    this.paused = true;
    this.ended = false;
    this.error = null;
    this.currentTime = 0;
    this.duration = NaN;
    // A browser fires this a little later, once it has started fetching the source.
    if (this.source) this.fire('loadstart');
  }
  play(): Promise<void> {
    if (this.refusePlay) return Promise.reject(new DOMException('refused', 'NotAllowedError'));
    if (this.paused) {
      this.paused = false;
      this.fire('play');
      this.fire('playing');
    }
    return Promise.resolve();
  }
  pause(): void {
    if (this.paused) return;
    this.paused = true;
    this.fire('pause');
  }
  fire(type: string): void {
    this.dispatchEvent(new Event(type));
  }
  /** Metadata arrives with the given element duration. */
  metadata(duration: number): void {
    this.duration = duration;
    this.fire('durationchange');
    this.fire('loadedmetadata');
  }
  tick(time: number): void {
    this.currentTime = time;
    this.fire('timeupdate');
  }
  end(): void {
    this.ended = true;
    this.paused = true;
    this.fire('pause');
    this.fire('ended');
  }
}
