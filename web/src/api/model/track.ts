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

function artworkUrl(raw: Raw, id: string, base: string, sign: (url: string) => string): string | undefined {
  if (raw.has_artwork === false || raw.hasArtwork === false) return undefined;
  let url: string | undefined;
  const given = optText(pick(raw, 'artwork_url', 'artworkUrl'));
  if (given !== undefined) {
    try {
      url = new URL(given, `${base}/`).toString();
    } catch {
      url = undefined;
    }
  }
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
