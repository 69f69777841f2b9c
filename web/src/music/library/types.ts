// Track record as the API layer normalises it (snake_case server names).
// Kept structurally identical to the API layer's record so either can be passed.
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
  cue_offset_ms?: number;
  cue_duration_ms?: number;
  parent_path?: string;
}
