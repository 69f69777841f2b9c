import type { Track } from './track';

export const TRACK_CACHE_LIMIT = 3000;

/** ID → Track, evicting the least recently stored entries beyond the limit. */
export class TrackCache {
  private readonly map = new Map<string, Track>();
  /** Changes whenever an entry is added, replaced by another record or evicted. */
  version = 0;
  constructor(private readonly limit = TRACK_CACHE_LIMIT) {}

  get(id: string): Track | undefined {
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
      this.map.delete(oldest);
      this.version += 1;
    }
  }

  storeAll(tracks: readonly Track[]): void {
    for (const track of tracks) this.store(track);
  }

  get size(): number {
    return this.map.size;
  }
}
