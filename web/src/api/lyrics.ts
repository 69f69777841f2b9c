import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import { obj, pick, text } from './model/coerce';

/** A track's side-car lyrics, already decoded by the server. */
export interface LyricsText {
  track_id: string;
  encoding: string;
  content: string;
}

export function readLyricsText(value: unknown, requestedId: string): LyricsText {
  const raw = obj(value);
  return {
    track_id: text(pick(raw, 'track_id', 'trackId'), requestedId),
    encoding: text(raw.encoding, 'UTF-8'),
    content: text(raw.content),
  };
}

export function lyricsOps(core: ApiCore) {
  return {
    /** 404 means the track has no lyrics file. */
    async lyrics(trackId: string, call: { signal?: AbortSignal } = {}): Promise<LyricsText> {
      return readLyricsText(await core.get(apiPath`/api/v1/tracks/${trackId}/lyrics`, { signal: call.signal }), trackId);
    },
  };
}
