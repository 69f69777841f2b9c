// By-ID track caches of the sections, kept for the page (emptied on sign-out).
import type { Track } from '../types';
import { BoundedMap } from './boundedMap';

/** Playlist and favourite tracks: the oldest insert leaves first. */
export const PLAYLIST_TRACK_LIMIT = 2000;
/** Queue rows: re-inserting moves a track to the newest place. */
export const QUEUE_TRACK_LIMIT = 3000;

export const playlistTracks = new BoundedMap<string, Track>(PLAYLIST_TRACK_LIMIT);
export const queueTracks = new BoundedMap<string, Track>(QUEUE_TRACK_LIMIT, true);

export function clearSectionCaches(): void {
  playlistTracks.clear();
  queueTracks.clear();
}
