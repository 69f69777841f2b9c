// Test helpers: an in-memory catalogue behind the API operations the library uses.
import { vi } from 'vitest';
import type { ApiClient, Library, Track, TrackInitials } from '../../api';
import type { FrameValue } from '../../frame/FrameContext';
import { TestFrame } from '../../frame/testing';
import type { ReactNode } from 'react';

export function makeTrack(id: string, extra: Partial<Track> = {}): Track {
  return { id, title: `Song ${id}`, file_name: `${id}.mp3`, extension: 'mp3', size_bytes: 1024, modified: '', ...extra };
}

export function catalogue(count: number, prefix = 't'): Track[] {
  return Array.from({ length: count }, (_, i) => makeTrack(`${prefix}${i + 1}`));
}

export interface FakeServer {
  tracks: Track[];
  initials: TrackInitials[];
  lyricMatches: Track[];
}

export function fakeApi(server: FakeServer) {
  const matching = (query?: string) => (query ? server.tracks.filter((t) => t.title.includes(query)) : server.tracks);
  const api = {
    listTracks: vi.fn(async (p: { limit?: number; offset?: number; query?: string; library_id?: string }) => {
      const list = matching(p.query);
      const offset = p.offset ?? 0;
      return { tracks: list.slice(offset, offset + (p.limit ?? list.length)), total: list.length, pagination: 'paged' as const };
    }),
    listTrackInitials: vi.fn(async () => server.initials.shift() ?? { ready: false, initials: [] }),
    trackStatistics: vi.fn(async () => ({ artist_count: 3, format_count: 2 })),
    listTrackIds: vi.fn(async (p: { query?: string }) => {
      const ids = matching(p.query).map((t) => t.id);
      return { ids, total: ids.length };
    }),
    searchLyrics: vi.fn(async () => server.lyricMatches.map((track) => ({ track, snippet: '' }))),
    libraryStatus: vi.fn(async () => ({ scanning: false, total_size_bytes: 0 })),
    scanLibraryIncremental: vi.fn(async () => ({ tracks: [] })),
    subscribeLibraryEvents: vi.fn(() => () => undefined),
    searchScrape: vi.fn(),
    applyScrape: vi.fn(),
    updateTrackMetadata: vi.fn(),
  };
  return api;
}

export type FakeApi = ReturnType<typeof fakeApi>;

export function frameValue(api: FakeApi, extra: Partial<FrameValue> = {}): FrameValue {
  return {
    api: api as unknown as ApiClient,
    libraries: [] as Library[],
    notify: vi.fn(),
    checkHealth: vi.fn(),
    setTrackTotal: vi.fn(),
    reloadLibraries: vi.fn(),
    ...extra,
  } as unknown as FrameValue;
}

export function WithFrame({ value, children }: { value: FrameValue; children: ReactNode }) {
  return <TestFrame value={value}>{children}</TestFrame>;
}
