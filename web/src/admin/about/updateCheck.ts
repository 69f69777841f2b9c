// The check for a newer published release: asks the hosting service directly (never through the
// server, never with the session token) and compares versions part by part as numbers.
import { PROJECT_URL } from './aboutConfig';

export type UpdateState =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'latest' }
  | { kind: 'available'; version: string; url: string }
  | { kind: 'failed' };

/** The check gives up after this long; the outside service may be unreachable from the NAS's LAN. */
export const UPDATE_CHECK_TIMEOUT_MS = 15_000;

/** Trimmed, with one leading "v" or "V" removed. */
export function releaseVersion(tag: string): string {
  return tag.trim().replace(/^[vV]/, '');
}

/**
 * 1 when `a` is newer, -1 when older, 0 when equal; null when a part that decides is not a number.
 * Parts are split on ".", "+" and "-"; a missing part counts as 0.
 */
export function compareVersions(a: string, b: string): 1 | -1 | 0 | null {
  const left = releaseVersion(a).split(/[.+-]/);
  const right = releaseVersion(b).split(/[.+-]/);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = i < left.length ? Number(left[i]) : 0;
    const y = i < right.length ? Number(right[i]) : 0;
    if (Number.isNaN(x) || Number.isNaN(y)) return null;
    if (x !== y) return x > y ? 1 : -1;
  }
  return 0;
}

/** Only web addresses may become a link: the answer comes from outside. */
function safeLink(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  try {
    const url = new URL(value.trim());
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : undefined;
  } catch {
    return undefined;
  }
}

/** Reads the release answer; `failed` for anything but an object with a non-blank `tag_name`. */
export function readRelease(answer: unknown, current: string): UpdateState {
  if (typeof answer !== 'object' || answer === null) return { kind: 'failed' };
  const raw = answer as Record<string, unknown>;
  if (typeof raw.tag_name !== 'string' || raw.tag_name.trim() === '') return { kind: 'failed' };
  const version = releaseVersion(raw.tag_name);
  if (compareVersions(version, current) !== 1) return { kind: 'latest' };
  return { kind: 'available', version, url: safeLink(raw.html_url) ?? `${PROJECT_URL}/releases/latest` };
}

export async function checkForUpdate(address: string, current: string, signal?: AbortSignal): Promise<UpdateState> {
  const controller = new AbortController();
  const stop = () => controller.abort();
  const timer = setTimeout(stop, UPDATE_CHECK_TIMEOUT_MS);
  signal?.addEventListener('abort', stop, { once: true });
  try {
    const response = await fetch(address, {
      headers: { Accept: 'application/vnd.github+json' },
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      signal: controller.signal,
    });
    if (!response.ok) return { kind: 'failed' };
    return readRelease(JSON.parse(await response.text()), current);
  } catch {
    return { kind: 'failed' };
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', stop);
  }
}
