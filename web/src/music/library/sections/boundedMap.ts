// A map that keeps at most `limit` entries; the oldest insert leaves first. With `refresh`,
// setting a present key moves it to the newest place (least recently stored leaves first).
export class BoundedMap<K, V> {
  private readonly map = new Map<K, V>();
  constructor(
    readonly limit: number,
    private readonly refresh = false,
  ) {}

  get size(): number {
    return this.map.size;
  }

  get(key: K): V | undefined {
    return this.map.get(key);
  }

  has(key: K): boolean {
    return this.map.has(key);
  }

  set(key: K, value: V): void {
    if (this.refresh) this.map.delete(key);
    this.map.set(key, value);
    while (this.map.size > this.limit) {
      const oldest = this.map.keys().next();
      if (oldest.done) break;
      this.map.delete(oldest.value);
    }
  }

  clear(): void {
    this.map.clear();
  }
}
