// Coercion rules for server answers. None of these ever throws.

export type Raw = Record<string, unknown>;

/** An object (or array) unchanged; anything else, null included, reads as an empty object. */
export function obj(value: unknown): Raw {
  return typeof value === 'object' && value !== null ? (value as Raw) : {};
}

/** The value of the first name present with a non-null value (later names are then ignored). */
export function pick(raw: Raw, ...names: string[]): unknown {
  for (const name of names) {
    const value = raw[name];
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

/** The value when it is a text, even an empty one; otherwise the default. */
export function text(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : fallback;
}

/** A text with at least one non-space character, kept exactly as sent; otherwise absent. */
export function optText(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

function toNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string') return undefined;
  // Number() reads exactly decimal notation, 0x/0o/0b integers and blank text (as 0).
  const parsed = Number(value);
  return Number.isFinite(parsed) ? parsed : undefined;
}

/** A finite number, or a text read as one; otherwise the default. */
export function num(value: unknown, fallback = 0): number {
  return toNumber(value) ?? fallback;
}

export function optNum(value: unknown): number | undefined {
  return toNumber(value);
}

/** true or false unchanged; anything else gives the default. */
export function flag(value: unknown, fallback = false): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

/** Text items of an array, trimmed, without empties and later duplicates. */
export function textList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const out: string[] = [];
  for (const item of value) {
    if (typeof item !== 'string') continue;
    const trimmed = item.trim();
    if (!trimmed || seen.has(trimmed)) continue;
    seen.add(trimmed);
    out.push(trimmed);
  }
  return out;
}

/** Items of an array (anything else: none). */
export function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** Normalises every item of an array and drops the records the filter refuses. */
export function listOf<T>(value: unknown, normalise: (raw: unknown) => T, keep: (record: T) => boolean = () => true): T[] {
  const out: T[] = [];
  for (const item of list(value)) {
    const record = normalise(item);
    if (keep(record)) out.push(record);
  }
  return out;
}

/** Copies only the fields whose value is defined, so optional fields stay truly absent. */
export function compact<T extends object>(record: T): T {
  const out = {} as T;
  for (const key of Object.keys(record) as Array<keyof T>) {
    if (record[key] !== undefined) out[key] = record[key];
  }
  return out;
}

export const EPOCH_TIMESTAMP = '1970-01-01T00:00:00.000Z';
