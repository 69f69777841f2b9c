import { vi } from 'vitest';
import type { PlaybackProgress, PlayerApi } from '../playerApi';
import { streamQuery } from '../../../api/playback';
import { buildQuery } from '../../../api/core/url';
import type { StreamOptions } from '../streamOptions';
import type { Track } from '../track';

export function makeTrack(id: string, extra: Partial<Track> = {}): Track {
  return { id, title: `Song ${id}`, file_name: `${id}.flac`, extension: 'flac', size_bytes: 1000, modified: '2026-01-01T00:00:00.000Z', duration_seconds: 200, ...extra };
}

export function fakeApi(tracks: Track[], progress: PlaybackProgress | null = null) {
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const streams: Array<{ id: string; options?: StreamOptions }> = [];
  const state: { progress: PlaybackProgress | null } = { progress };
  const api = {
    get progress() {
      return state.progress;
    },
    set progress(value: PlaybackProgress | null) {
      state.progress = value;
    },
    streams,
    streamUrl: vi.fn(async (id: string, options?: StreamOptions) => {
      streams.push({ id, options });
      return `http://127.0.0.1/api/v1/tracks/${id}/stream${buildQuery(streamQuery(options))}`;
    }),
    playbackProgress: vi.fn(async (): Promise<PlaybackProgress | null> => state.progress),
    updatePlaybackProgress: vi.fn(async () => ({})),
    listTracksByIds: vi.fn(async (ids: string[]) => ({ tracks: ids.map((id) => byId.get(id)).filter((t): t is Track => !!t) })),
    lyrics: vi.fn(async (id: string) => ({ track_id: id, encoding: 'UTF-8', content: '' })),
  } satisfies PlayerApi & Record<string, unknown>;
  return api;
}

export const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
