/** Deterministic helpers: every generated value derives from the seed and a stable key. */

export function hash32(text: string, seed = 0): number {
  let h = (0x811c9dc5 ^ seed) >>> 0;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  // final avalanche so that neighbouring keys spread well
  h ^= h >>> 16;
  h = Math.imul(h, 0x85ebca6b) >>> 0;
  h ^= h >>> 13;
  return h >>> 0;
}

/** mulberry32: small, fast and good enough for test data. */
export function rng(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function pick<T>(r: () => number, list: readonly T[]): T {
  return list[Math.floor(r() * list.length)];
}

export function intBetween(r: () => number, min: number, max: number): number {
  return min + Math.floor(r() * (max - min + 1));
}

/** Picks a key from a table of weights; tables are flattened once and reused. */
const flattened = new WeakMap<object, { keys: string[]; cum: number[]; total: number }>();

export function weighted<K extends string>(r: () => number, table: Record<K, number>): K {
  let f = flattened.get(table);
  if (!f) {
    const keys = Object.keys(table);
    let acc = 0;
    const cum = keys.map((k) => (acc += table[k as K]));
    f = { keys, cum, total: acc };
    flattened.set(table, f);
  }
  const x = r() * f.total;
  for (let i = 0; i < f.cum.length; i++) if (x < f.cum[i]) return f.keys[i] as K;
  return f.keys[f.keys.length - 1] as K;
}
