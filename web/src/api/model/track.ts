import { mediaUrlSigner } from '../core/mediaToken';
import { compact, EPOCH_TIMESTAMP, listOf, num, obj, optNum, optText, pick, type Raw, text, textList } from './coerce';

/** One music track. */
export interface Track {
  id: string;
  title: string;
  artist?: string;
  album?: string;
  album_artist?: string;
  file_name: string;
  extension: string;
  path?: string;
  size_bytes: number;
  modified: string;
  /** Seconds, may be fractional. */
  duration_seconds?: number;
  sample_rate?: number;
  artwork_url?: string;
  genre?: string;
  genres?: string[];
  year?: number;
  track_number?: number;
  disc_number?: number;
  metadata_source?: string;
  metadata_error?: string;
  has_lyrics?: true;
  has_artwork?: true;
  /** Start of the track inside its audio file (cue sheet). */
  cue_offset_ms?: number;
  /** Length of the track inside its audio file. */
  cue_duration_ms?: number;
  parent_path?: string;
}

export const UNTITLED_TRACK = '未命名曲目';

function durationSeconds(raw: Raw): number | undefined {
  const cue = optNum(pick(raw, 'cue_duration_ms', 'cueDurationMs'));
  if (cue !== undefined && cue > 0) return cue / 1000;
  const seconds = optNum(pick(raw, 'duration_seconds', 'durationSeconds', 'duration'));
  if (seconds !== undefined) return seconds;
  const ms = optNum(pick(raw, 'duration_ms', 'durationMs'));
  return ms === undefined ? undefined : ms / 1000;
}

// A relative URL that resolves by plain joining: no scheme, no dot segment, no escapes, and only
// characters the URL parser leaves as they are (in the path, then an optional query).
const PLAIN_RELATIVE = /^[A-Za-z0-9\-._~!$&()*+,;=@/]*(\?[A-Za-z0-9\-._~!$&()*+,;=:@/?]*)?$/;
const DOT_SEGMENT = /(^|\/)\.\.?(\/|\?|$)/;

interface Resolver {
  /** `${base}/` when joining a relative path to it gives what URL would, else null. */
  dir: string | null;
  /** The base's origin when a root path joins to it as URL would, else null. */
  origin: string | null;
}

// An answer resolves hundreds of artwork URLs against one base: parsing each one is what costs.
const resolvers = new Map<string, Resolver>();

function resolverFor(base: string): Resolver {
  let r = resolvers.get(base);
  if (r) return r;
  r = { dir: null, origin: null };
  try {
    const dir = `${base}/`;
    if (new URL('a?b', dir).toString() === `${dir}a?b`) r.dir = dir;
    const origin = new URL(dir).origin;
    if (origin !== 'null' && new URL('/a?b', dir).toString() === `${origin}/a?b`) r.origin = origin;
  } catch {
    // no fast path for this base
  }
  if (resolvers.size >= 32) resolvers.clear();
  resolvers.set(base, r);
  return r;
}

/** `given` resolved against `base`, as `new URL(given, base/)` would write it; undefined when it does not parse. */
function resolveAgainst(given: string, base: string): string | undefined {
  if (PLAIN_RELATIVE.test(given) && !given.startsWith('//') && !DOT_SEGMENT.test(given)) {
    const { dir, origin } = resolverFor(base);
    if (given.startsWith('/') ? origin !== null : dir !== null && given !== '' && !given.startsWith('?')) {
      return given.startsWith('/') ? `${origin}${given}` : `${dir}${given}`;
    }
  }
  try {
    return new URL(given, `${base}/`).toString();
  } catch {
    return undefined;
  }
}

function artworkUrl(raw: Raw, id: string, base: string, sign: (url: string) => string): string | undefined {
  if (raw.has_artwork === false || raw.hasArtwork === false) return undefined;
  const given = optText(pick(raw, 'artwork_url', 'artworkUrl'));
  let url = given === undefined ? undefined : resolveAgainst(given, base);
  if (url === undefined && id) url = `${base}/api/v1/tracks/${encodeURIComponent(id)}/artwork?size=128`;
  return url === undefined ? undefined : sign(url);
}

function exactlyTrue(raw: Raw, ...names: string[]): true | undefined {
  return names.some((name) => raw[name] === true) ? true : undefined;
}

/** Builds a Track from any answer value; `base` is the normalised server base (for artwork). */
export function normalizeTrack(value: unknown, base: string): Track {
  return trackFrom(value, base, mediaUrlSigner(base));
}

function trackFrom(value: unknown, base: string, sign: (url: string) => string): Track {
  const raw = obj(value);
  const id = text(raw.id);
  const extension = text(raw.extension).replace(/^\./, '').toLowerCase();
  const genreText = optText(raw.genre);
  const genreList = textList(raw.genres);
  return compact<Track>({
    id,
    title: text(raw.title, UNTITLED_TRACK),
    artist: optText(raw.artist),
    album: optText(raw.album),
    album_artist: optText(pick(raw, 'album_artist', 'albumArtist')),
    file_name: text(pick(raw, 'file_name', 'fileName'), typeof raw.title === 'string' ? raw.title : 'unknown'),
    extension,
    path: optText(raw.path),
    size_bytes: num(pick(raw, 'size_bytes', 'sizeBytes')),
    modified: text(raw.modified, EPOCH_TIMESTAMP),
    duration_seconds: durationSeconds(raw),
    sample_rate: optNum(pick(raw, 'sample_rate', 'sampleRate')),
    artwork_url: artworkUrl(raw, id, base, sign),
    genre: genreText ?? (genreList.length > 0 ? genreList.join(', ') : undefined),
    genres: genreList.length > 0 ? genreList : genreText !== undefined ? [genreText] : undefined,
    year: optNum(raw.year),
    track_number: optNum(pick(raw, 'track_number', 'trackNumber')),
    disc_number: optNum(pick(raw, 'disc_number', 'discNumber')),
    metadata_source: optText(pick(raw, 'metadata_source', 'metadataSource')),
    metadata_error: optText(pick(raw, 'metadata_error', 'metadataError')),
    has_lyrics: exactlyTrue(raw, 'has_lyrics', 'hasLyrics'),
    has_artwork: exactlyTrue(raw, 'has_artwork', 'hasArtwork'),
    cue_offset_ms: optNum(pick(raw, 'cue_offset_ms', 'cueOffsetMs')),
    cue_duration_ms: optNum(pick(raw, 'cue_duration_ms', 'cueDurationMs')),
    parent_path: optText(pick(raw, 'parent_path', 'parentPath')),
  });
}

/** A Track reader for many values of one answer: the media token is read once, not per track. */
export function trackReader(base: string): (value: unknown) => Track {
  const sign = mediaUrlSigner(base);
  return (value) => trackFrom(value, base, sign);
}

/** Tracks of an answer's array, dropping those without an id, in the answer's order. */
export function normalizeTracks(value: unknown, base: string): Track[] {
  const sign = mediaUrlSigner(base);
  return listOf(value, (item) => trackFrom(item, base, sign), (track) => track.id !== '');
}
