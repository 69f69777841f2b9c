// Tracks hidden from this browser, by id: the display data of hidden entries the server answers without a track.
import type { Track } from '../../api';
import { readJson, writeText } from '../../frame/storage';

export const HIDDEN_TRACKS_KEY = 'tunebarn.hiddenTracks.v1';

export function readHiddenStore(): Record<string, Track> {
  const raw = readJson(HIDDEN_TRACKS_KEY);
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return {};
  const out: Record<string, Track> = {};
  for (const [id, track] of Object.entries(raw as Record<string, unknown>)) {
    if (track && typeof track === 'object' && typeof (track as Track).id === 'string') out[id] = track as Track;
  }
  return out;
}

export function rememberHidden(track: Track): void {
  writeText(HIDDEN_TRACKS_KEY, JSON.stringify({ ...readHiddenStore(), [track.id]: track }));
}

export function forgetHidden(ids: Iterable<string>): void {
  const store = readHiddenStore();
  for (const id of ids) delete store[id];
  writeText(HIDDEN_TRACKS_KEY, JSON.stringify(store));
}
