import { HttpError } from './http.js';
import type { Library, TrackRec } from './library.js';
import { artworkPath } from './trackjson.js';

export const META_FIELDS = ['title', 'artist', 'album', 'album_artist', 'year', 'track_number', 'disc_number', 'genre', 'artwork_url', 'lyrics'] as const;
export type MetaField = (typeof META_FIELDS)[number];

const TEXT_FIELDS = new Set<MetaField>(['title', 'artist', 'album', 'album_artist', 'genre', 'artwork_url', 'lyrics']);
const NUMBER_FIELDS = new Set<MetaField>(['year', 'track_number', 'disc_number']);

export function isMetaField(f: unknown): f is MetaField {
  return typeof f === 'string' && (META_FIELDS as readonly string[]).includes(f);
}

/** Current value of a field as the comparison shows it (null when absent). */
export function currentValue(t: TrackRec, f: MetaField): string | number | null {
  switch (f) {
    case 'title': return t.title.text || null;
    case 'artist': return t.artist.text || null;
    case 'album': return t.album.text || null;
    case 'album_artist': return t.albumArtist.text || null;
    case 'year': return t.year ?? null;
    case 'track_number': return t.trackNumber || null;
    case 'disc_number': return t.discNumber || null;
    case 'genre': return t.genres.join(', ') || null;
    case 'artwork_url': return t.hasArtwork ? t.artworkUrl ?? artworkPath(t) : null;
    case 'lyrics': return null;
  }
}

function named(text: string) {
  return { text, key: text.trim().toLowerCase() };
}

/** Checks one value for a field; null clears it. Throws 400 on a wrong type. */
export function checkValue(f: MetaField, v: unknown): string | number | null {
  if (v === null) return null;
  if (TEXT_FIELDS.has(f)) {
    if (typeof v !== 'string') throw new HttpError(400, `invalid ${f}`);
    if (v.length > (f === 'lyrics' ? 200_000 : 2048)) throw new HttpError(400, `${f} is too long`);
    return v;
  }
  if (NUMBER_FIELDS.has(f)) {
    const n = typeof v === 'string' && v.trim() !== '' ? Number(v) : v;
    if (typeof n !== 'number' || !Number.isInteger(n) || n < 0 || n > 9999) throw new HttpError(400, `invalid ${f}`);
    return n;
  }
  throw new HttpError(400, `invalid field: ${f}`);
}

/** Writes checked values onto the track; answers the fields that changed. */
export function applyValues(lib: Library, t: TrackRec, values: Partial<Record<MetaField, string | number | null>>, source: string): MetaField[] {
  if ('title' in values && !String(values.title ?? '').trim()) throw new HttpError(400, 'title is required');
  const changed: MetaField[] = [];
  for (const f of META_FIELDS) {
    if (!(f in values)) continue;
    const v = values[f] ?? null;
    const before = JSON.stringify(currentValue(t, f));
    const s = v === null ? '' : String(v);
    switch (f) {
      case 'title': t.title = named(s.trim()); break;
      case 'artist': t.artist = named(s); break;
      case 'album': t.album = named(s); break;
      case 'album_artist': t.albumArtist = named(s); break;
      case 'year': t.year = v === null ? undefined : Number(v); break;
      case 'track_number': t.trackNumber = v === null ? 0 : Number(v); break;
      case 'disc_number': t.discNumber = v === null ? 0 : Number(v); break;
      case 'genre': t.genres = [...new Set(s.split(/[,;/、]/).map((g) => g.trim()).filter(Boolean))]; break;
      case 'artwork_url':
        t.artworkUrl = s.trim() || undefined;
        if (t.artworkUrl) t.hasArtwork = true;
        break;
      case 'lyrics': t.lyricsOverride = s.trim() ? s : undefined; break;
    }
    if (f === 'lyrics' || JSON.stringify(currentValue(t, f)) !== before) changed.push(f);
  }
  t.metadataSource = source;
  t.metadataError = undefined;
  t.modifiedMs = Date.now();
  lib.touch(t);
  return changed;
}
