/*
 * The play queue: track IDs, the current index, the play mode, the track cache and the lookup of
 * tracks by ID. Tracks are resolved lazily; IDs the server did not return are remembered so the
 * background lookups do not ask for them on every index change.
 */
import { loadPlayMode, nextPlayMode, savePlayMode, type PlayMode } from './playModes';
import { insertNext, stepIndex, uniqueIds } from './queueRules';
import { loadQueue, saveQueue } from './queueStorage';
import type { Track } from './track';
import { TrackCache } from './trackCache';

const ID_SLICE = 200;
/** Entries resolved around the current one whenever the index moves. */
const PREFETCH_BEFORE = 3;
const PREFETCH_AFTER = 8;
/** How many unknown IDs are remembered; older ones may be asked again. */
const MISSING_LIMIT = 5000;

export interface TrackSource {
  listTracksByIds(ids: readonly string[]): Promise<{ tracks: Track[] }>;
}

export class PlayQueue {
  readonly cache = new TrackCache();
  private idList: string[];
  private current: number;
  private modeValue: PlayMode;
  /** The index a step is on its way to (its track still being looked up). */
  private target: number | null = null;
  private readonly missing = new Set<string>();
  private readonly inFlight = new Map<string, Promise<void>>();
  private idSet: { from: readonly string[]; ids: ReadonlySet<string> } | null = null;
  private resolved: { from: readonly string[]; version: number; tracks: Track[] } | null = null;

  constructor(
    private readonly source: TrackSource,
    private readonly onChange: () => void,
  ) {
    const stored = loadQueue();
    this.idList = stored.trackIds;
    this.current = stored.currentIndex;
    this.modeValue = loadPlayMode();
  }

  get ids(): string[] {
    return this.idList;
  }

  get index(): number {
    return this.current;
  }

  get mode(): PlayMode {
    return this.modeValue;
  }

  /** The queue's tracks already known, in queue order; the same array until something changes. */
  get tracks(): Track[] {
    const r = this.resolved;
    if (r && r.from === this.idList && r.version === this.cache.version) return r.tracks;
    const tracks: Track[] = [];
    for (const id of this.idList) {
      const t = this.cache.peek(id);
      if (t) tracks.push(t);
    }
    this.resolved = { from: this.idList, version: this.cache.version, tracks };
    return tracks;
  }

  set(ids: string[], index: number): void {
    this.idList = ids;
    this.current = index >= 0 && index < ids.length ? index : -1;
    saveQueue(this.idList, this.current);
    this.onChange();
  }

  setIndex(index: number, prefetch = true): void {
    this.set(this.idList, index);
    if (prefetch) this.prefetch();
  }

  /** The index a step in `direction` lands on, counted from a step still on its way. */
  step(direction: 1 | -1, random: () => number): number {
    const base = this.target ?? this.current;
    return stepIndex(this.idList.length, base, this.modeValue, direction, random);
  }

  /** Marks `index` as the step in progress; answers a function that ends it. */
  aim(index: number): () => void {
    this.target = index;
    return () => {
      if (this.target === index) this.target = null;
    };
  }

  clearAim(): void {
    this.target = null;
  }

  cycleMode(): void {
    this.modeValue = nextPlayMode(this.modeValue);
    savePlayMode(this.modeValue);
    this.onChange();
  }

  has(id: string): boolean {
    return this.queued().has(id);
  }

  private queued(): ReadonlySet<string> {
    if (this.idSet?.from !== this.idList) this.idSet = { from: this.idList, ids: new Set(this.idList) };
    return this.idSet.ids;
  }

  enqueue(track: Track): void {
    this.cache.store(track);
    if (this.has(track.id)) {
      this.onChange();
      return;
    }
    this.set([...this.idList, track.id], this.current);
  }

  enqueueNext(track: Track): void {
    this.cache.store(track);
    const next = insertNext(this.idList, this.current, track.id);
    this.set(next.ids, next.index);
  }

  clear(): void {
    this.set([], -1);
  }

  /** Tracks of the library page: stored, and a change shown only when the queue holds one. */
  remember(tracks: readonly Track[]): void {
    const queued = this.queued();
    const shown = tracks.some((t) => t && queued.has(t.id) && this.cache.peek(t.id) !== t);
    for (const t of tracks) {
      this.cache.store(t);
      if (t) this.missing.delete(t.id);
    }
    if (shown) this.onChange();
  }

  /** Cached tracks for IDs in ID order; those not cached are asked for, 200 at a time. */
  async resolve(ids: readonly string[]): Promise<Track[]> {
    const wanted = uniqueIds(ids);
    await this.fetch(wanted.filter((id) => !this.cache.has(id)));
    const out: Track[] = [];
    for (const id of wanted) {
      const t = this.cache.get(id);
      if (t) out.push(t);
    }
    return out;
  }

  /** Background lookup: skips IDs already asked for and those the server did not know. */
  async preload(ids: readonly string[]): Promise<void> {
    const wanted = uniqueIds(ids).filter((id) => !this.cache.has(id) && !this.missing.has(id));
    await this.fetch(wanted);
  }

  prefetch(index = this.current): void {
    if (index < 0) return;
    const ids = this.idList.slice(Math.max(0, index - PREFETCH_BEFORE), index + PREFETCH_AFTER + 1);
    this.preload(ids).catch(() => {});
  }

  private async fetch(ids: readonly string[]): Promise<void> {
    const waits: Promise<void>[] = [];
    const ask: string[] = [];
    for (const id of ids) {
      const pending = this.inFlight.get(id);
      if (pending) waits.push(pending);
      else ask.push(id);
    }
    for (let i = 0; i < ask.length; i += ID_SLICE) {
      const slice = ask.slice(i, i + ID_SLICE);
      const request = this.source.listTracksByIds(slice).then((answer) => {
        const known = new Set<string>();
        for (const t of answer.tracks) {
          this.cache.store(t);
          if (t) known.add(t.id);
        }
        for (const id of slice) if (!known.has(id)) this.remember404(id);
      });
      const settled = request.finally(() => {
        for (const id of slice) if (this.inFlight.get(id) === settled) this.inFlight.delete(id);
      });
      for (const id of slice) this.inFlight.set(id, settled);
      // Slices go one after another.
      await settled;
    }
    await Promise.all(waits);
    if (ask.length > 0) this.onChange();
  }

  private remember404(id: string): void {
    this.missing.add(id);
    if (this.missing.size > MISSING_LIMIT) {
      const oldest = this.missing.values().next().value as string;
      this.missing.delete(oldest);
    }
  }
}
