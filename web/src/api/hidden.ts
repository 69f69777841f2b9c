// Tracks a user hid from their own library, and the duplicate finder that hides surplus copies.
import type { ApiCore } from './core/apiCore';
import { LONG_TIMEOUT_MS } from './core/options';
import { apiPath } from './core/url';
import { list, num, obj, pick, text, textList } from './model/coerce';
import { normalizeTracks, type Track } from './model/track';

export interface HiddenEntry {
  track_id: string;
  hidden_at: string;
  track?: Track;
}

export const DUPLICATE_STRATEGIES = ['max_size', 'min_size', 'max_bitrate', 'max_sample_rate'] as const;
export type DuplicateStrategy = (typeof DUPLICATE_STRATEGIES)[number];

export interface DuplicateGroup {
  title: string;
  artist: string;
  keep_track: Track | null;
  duplicate_tracks: Track[];
}

export interface DuplicateScan {
  strategy: string;
  total_groups: number;
  total_duplicate_tracks: number;
  groups: DuplicateGroup[];
}

export function readHiddenEntries(value: unknown, base: string): HiddenEntry[] {
  const out: HiddenEntry[] = [];
  for (const item of list(obj(value).tracks)) {
    const raw = obj(item);
    const [track] = normalizeTracks([raw.track], base);
    const id = text(pick(raw, 'track_id', 'trackId')).trim() || track?.id || '';
    if (!id) continue;
    const entry: HiddenEntry = { track_id: id, hidden_at: text(pick(raw, 'hidden_at', 'hiddenAt')) };
    if (track) entry.track = track;
    out.push(entry);
  }
  return out;
}

export function readDuplicateScan(value: unknown, requested: string, base: string): DuplicateScan {
  const raw = obj(value);
  const groups = list(raw.groups).map((item): DuplicateGroup => {
    const g = obj(item);
    const [keep] = normalizeTracks([pick(g, 'keep_track', 'keepTrack')], base);
    return {
      title: text(g.title),
      artist: text(g.artist),
      keep_track: keep ?? null,
      duplicate_tracks: normalizeTracks(pick(g, 'duplicate_tracks', 'duplicateTracks'), base),
    };
  });
  return {
    strategy: text(raw.strategy).trim() || requested,
    total_groups: num(pick(raw, 'total_groups', 'totalGroups'), groups.length),
    total_duplicate_tracks: num(pick(raw, 'total_duplicate_tracks', 'totalDuplicateTracks')),
    groups,
  };
}

export function hiddenOps(core: ApiCore) {
  return {
    async hideTrack(trackId: string): Promise<{ track_id: string; hidden_at: string }> {
      const raw = obj(await core.put(apiPath`/api/v1/me/tracks/${trackId}/hidden`));
      return { track_id: text(raw.track_id).trim() || trackId, hidden_at: text(raw.hidden_at) };
    },
    async unhideTrack(trackId: string): Promise<void> {
      await core.delete(apiPath`/api/v1/me/tracks/${trackId}/hidden`);
    },
    async listHiddenTracks(options: { signal?: AbortSignal } = {}): Promise<HiddenEntry[]> {
      return readHiddenEntries(await core.get('/api/v1/me/hidden-tracks', { signal: options.signal }), core.base);
    },
    async batchDeleteHiddenTracks(trackIds: readonly string[]): Promise<{ deleted_count: number; deleted_ids: string[] }> {
      const raw = obj(
        await core.post('/api/v1/me/hidden-tracks/batch-delete', { track_ids: trackIds }, { timeoutMs: LONG_TIMEOUT_MS }),
      );
      const ids = textList(raw.deleted_ids);
      return { deleted_count: num(raw.deleted_count, ids.length), deleted_ids: ids };
    },
    async scanDuplicates(strategy: string = 'max_size', options: { signal?: AbortSignal } = {}): Promise<DuplicateScan> {
      const raw = await core.get('/api/v1/tracks/duplicates', {
        query: { strategy },
        signal: options.signal,
        timeoutMs: LONG_TIMEOUT_MS,
      });
      return readDuplicateScan(raw, strategy, core.base);
    },
    async batchHideDuplicates(trackIds: readonly string[]): Promise<{ count: number; track_ids: string[] }> {
      const raw = obj(await core.post('/api/v1/tracks/duplicates/hide', { track_ids: trackIds }));
      const ids = textList(pick(raw, 'track_ids', 'hidden_ids'));
      return { count: num(pick(raw, 'count', 'hidden_count'), ids.length), track_ids: ids };
    },
  };
}
