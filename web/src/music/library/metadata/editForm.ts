// Values of the "编辑歌曲信息" form and what saving sends.
import type { TrackMetadataEdit } from '../../../api';
import type { Track } from '../types';

export interface EditValues {
  title: string;
  artist: string;
  album: string;
  album_artist: string;
  year?: number;
  track_number?: number;
  disc_number?: number;
  genre: string;
  artwork_url: string;
}

export function editValuesOf(track: Track): EditValues {
  return {
    title: track.title,
    artist: track.artist ?? '',
    album: track.album ?? '',
    album_artist: track.album_artist ?? '',
    year: track.year,
    track_number: track.track_number,
    disc_number: track.disc_number,
    genre: track.genre ?? (track.genres && track.genres.length > 0 ? track.genres.join(', ') : ''),
    artwork_url: withoutAccessToken(track.artwork_url ?? ''),
  };
}

/** The client signs cover addresses with the media token; that token must never be saved as metadata. */
export function withoutAccessToken(address: string): string {
  if (!address.includes('access_token=')) return address;
  try {
    const url = new URL(address);
    url.searchParams.delete('access_token');
    return url.toString();
  } catch {
    return address.replace(/([?&])access_token=[^&#]*&?/, '$1').replace(/[?&]$/, '');
  }
}

/** An emptied number field holds nothing (and is then left out of the request). */
export function readNumberField(raw: string): number | undefined {
  if (raw.trim() === '') return undefined;
  const value = Number(raw);
  return Number.isFinite(value) ? value : undefined;
}

export function editRequest(values: EditValues): TrackMetadataEdit {
  const out: TrackMetadataEdit = {
    title: values.title,
    artist: values.artist,
    album: values.album,
    album_artist: values.album_artist,
    genre: values.genre,
    artwork_url: values.artwork_url,
  };
  if (values.year !== undefined) out.year = values.year;
  if (values.track_number !== undefined) out.track_number = values.track_number;
  if (values.disc_number !== undefined) out.disc_number = values.disc_number;
  return out;
}
