import type { Track } from './track';

export const TRACK_CACHE_LIMIT = 3000;

/** ID → Track, evicting the least recently used entries beyond the limit. */
export class TrackCache {
  private readonly map = new Map<string, Track>();
  /** Changes whenever an entry is added, replaced by another record or evicted. */
  version = 0;
  /** The entry never evicted: the track now playing. */
  private pinned: string | null = null;
  constructor(private readonly limit = TRACK_CACHE_LIMIT) {}

  /** The track, counted as used: it moves to the young end. */
  get(id: string): Track | undefined {
    const track = this.map.get(id);
    if (track) {
      this.map.delete(id);
      this.map.set(id, track);
    }
    return track;
  }

  /** The track without counting as a use (building lists, checks). */
  peek(id: string): Track | undefined {
    return this.map.get(id);
  }

  has(id: string): boolean {
    return this.map.has(id);
  }

  store(track: Track): void {
    if (!track || !track.id) return;
    if (this.map.get(track.id) !== track) this.version += 1;
    this.map.delete(track.id);
    this.map.set(track.id, track);
    while (this.map.size > this.limit) {
      const oldest = this.map.keys().next().value as string;
      if (oldest === this.pinned) {
        this.get(oldest);
        continue;
      }
      this.map.delete(oldest);
      this.version += 1;
    }
  }

  /** Keeps `id` from eviction until another ID is pinned. */
  pin(id: string | null): void {
    this.pinned = id;
    if (id) this.get(id);
  }

  storeAll(tracks: readonly Track[]): void {
    for (const track of tracks) this.store(track);
  }

  get size(): number {
    return this.map.size;
  }
}
