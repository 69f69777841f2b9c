import { fileName, parentPath, trackPath, type TrackRec } from './library.js';
import { hash32 } from './random.js';

export type Variant = 'snake' | 'camel' | 'texts' | 'sparse';

/** A stable share of tracks is answered in the alternative shapes that clients must accept. */
export function variantOf(t: TrackRec, seed: number): Variant {
  const h = hash32(`variant:${t.id}`, seed) % 100;
  return h < 70 ? 'snake' : h < 80 ? 'camel' : h < 90 ? 'texts' : 'sparse';
}

export function artworkPath(t: TrackRec): string {
  return `api/v1/tracks/${encodeURIComponent(t.id)}/artwork?size=128`;
}

function iso(ms: number): string {
  return new Date(ms).toISOString();
}

export function trackJson(t: TrackRec, seed: number, variant: Variant = variantOf(t, seed)): Record<string, unknown> {
  const durationS = t.durationMs / 1000;
  const cue = t.cueOffsetMs !== undefined;
  const genre = t.genres.length ? t.genres.join(', ') : undefined;
  const o: Record<string, unknown> = {
    id: t.id,
    title: t.title.text,
    artist: t.artist.text,
    album: t.album.text,
    extension: t.ext,
    modified: iso(t.modifiedMs),
    created_at: iso(t.createdMs),
    library_id: t.libraryId,
  };
  if (t.metadataError) o.metadata_error = t.metadataError;
  if (t.year !== undefined) o.year = t.year;
  switch (variant) {
    case 'snake':
    case 'texts': {
      const num = (n: number) => (variant === 'texts' ? String(n) : n);
      Object.assign(o, {
        album_artist: t.albumArtist.text,
        file_name: fileName(t),
        path: trackPath(t),
        size_bytes: num(t.sizeBytes),
        sample_rate: num(t.sampleRate),
        track_number: num(t.trackNumber),
        disc_number: num(t.discNumber),
        has_lyrics: t.lyrics !== 'none',
        has_artwork: t.hasArtwork,
        genres: t.genres,
      });
      if (variant === 'texts') o.duration = durationS.toFixed(1);
      else o.duration_seconds = durationS;
      if (variant === 'texts' && t.year !== undefined) o.year = ` ${t.year} `;
      if (genre) o.genre = genre;
      if (t.metadataSource) o.metadata_source = t.metadataSource;
      if (t.hasArtwork) o.artwork_url = t.artworkUrl ?? artworkPath(t);
      if (cue) Object.assign(o, { cue_offset_ms: num(t.cueOffsetMs!), cue_duration_ms: num(t.durationMs), parent_path: parentPath(t) });
      break;
    }
    case 'camel':
      Object.assign(o, {
        albumArtist: t.albumArtist.text,
        fileName: fileName(t),
        path: trackPath(t),
        sizeBytes: t.sizeBytes,
        durationMs: t.durationMs,
        sampleRate: t.sampleRate,
        trackNumber: t.trackNumber,
        discNumber: t.discNumber,
        hasLyrics: t.lyrics !== 'none',
        hasArtwork: t.hasArtwork,
        genres: t.genres,
      });
      if (t.metadataSource) o.metadataSource = t.metadataSource;
      if (t.hasArtwork) o.artworkUrl = t.artworkUrl ?? artworkPath(t);
      if (cue) Object.assign(o, { cueOffsetMs: t.cueOffsetMs, cueDurationMs: t.durationMs, parentPath: parentPath(t) });
      break;
    case 'sparse':
      // optional fields left out; the client derives artwork and duration itself
      Object.assign(o, { size_bytes: t.sizeBytes, duration_ms: t.durationMs, file_name: fileName(t) });
      if (t.genres.length) o.genres = t.genres;
      if (t.lyrics !== 'none') o.has_lyrics = true;
      if (!t.hasArtwork) o.has_artwork = false;
      else if (t.artworkUrl) o.artwork_url = t.artworkUrl;
      if (t.metadataSource) o.metadata_source = t.metadataSource;
      if (cue) Object.assign(o, { cue_offset_ms: t.cueOffsetMs, cue_duration_ms: t.durationMs, parent_path: parentPath(t) });
      break;
  }
  return o;
}
