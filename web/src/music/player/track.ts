// The shared track record and its display labels, as the library shows them.
import type { Track } from '../../api/model/track';
import { formatDuration } from '../shared/format';
import { trackAlbum, trackArtist } from '../shared/labels';

export type { Track };

export const artistLabel = trackArtist;
export const albumLabel = trackAlbum;
/** m:ss, minutes unbounded; negative or non-finite times print 0:00. */
export const formatTime = (seconds: number): string => formatDuration(seconds);
