import type { ApiCore } from './core/apiCore';
import { LONG_TIMEOUT_MS } from './core/options';
import { flag, num, obj, optText } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';

/** The part of the library status the browser relies on. */
export interface LibraryScanStatus {
  scanning: boolean;
  last_scanned_at?: string;
  total_size_bytes: number;
}

export function readLibraryScanStatus(value: unknown): LibraryScanStatus {
  const raw = obj(value);
  const out: LibraryScanStatus = { scanning: flag(raw.scanning), total_size_bytes: num(raw.total_size_bytes) };
  const last = optText(raw.last_scanned_at);
  if (last !== undefined) out.last_scanned_at = last;
  return out;
}

export function libraryBrowseOps(core: ApiCore) {
  return {
    async libraryStatus(call: { signal?: AbortSignal } = {}): Promise<LibraryScanStatus> {
      return readLibraryScanStatus(await core.get('/api/v1/library/status', { signal: call.signal }));
    },
    /** Starts an incremental scan; answers the tracks the server reports, if any. */
    async scanLibraryIncremental(kind: 'music' | 'audiobook' = 'music'): Promise<{ tracks: Track[] }> {
      const raw = obj(await core.post('/api/v1/library/scan/incremental', undefined, { query: { kind }, timeoutMs: LONG_TIMEOUT_MS }));
      return { tracks: normalizeTracks(raw.tracks, core.base) };
    },
  };
}
