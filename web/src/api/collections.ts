// Favourites and playlists on the server: every write answers the user's whole collections.
import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import { type Collections, normalizeCollections } from './model/collections';

/** Body of a one-time import of collections that older clients kept only in the browser. */
export interface CollectionsImportPayload {
  revision: number;
  favorite_track_ids: string[];
  playlists: Array<{ id?: string; name: string; track_ids: string[]; created_at?: string; updated_at?: string }>;
}

export type PlaylistExportFormat = 'm3u' | 'json';

export function collectionsOps(core: ApiCore) {
  const read = async (answer: Promise<unknown>): Promise<Collections> => normalizeCollections(await answer);
  return {
    listCollections(call: { signal?: AbortSignal } = {}): Promise<Collections> {
      return read(core.get('/api/v1/me/collections', { signal: call.signal }));
    },
    addFavorite(trackId: string): Promise<Collections> {
      return read(core.put(apiPath`/api/v1/me/favorites/${trackId}`));
    },
    removeFavorite(trackId: string): Promise<Collections> {
      return read(core.delete(apiPath`/api/v1/me/favorites/${trackId}`));
    },
    /** The server may keep the client's id or give the playlist one of its own. */
    createPlaylist(id: string, name: string): Promise<Collections> {
      return read(core.post('/api/v1/me/playlists', { id, name }));
    },
    updatePlaylist(id: string, name: string): Promise<Collections> {
      return read(core.patch(apiPath`/api/v1/me/playlists/${id}`, { name }));
    },
    deletePlaylist(id: string): Promise<Collections> {
      return read(core.delete(apiPath`/api/v1/me/playlists/${id}`));
    },
    addPlaylistTrack(playlistId: string, trackId: string): Promise<Collections> {
      return read(core.put(apiPath`/api/v1/me/playlists/${playlistId}/tracks/${trackId}`));
    },
    removePlaylistTrack(playlistId: string, trackId: string): Promise<Collections> {
      return read(core.delete(apiPath`/api/v1/me/playlists/${playlistId}/tracks/${trackId}`));
    },
    addPlaylistTracksBulk(playlistId: string, trackIds: readonly string[]): Promise<Collections> {
      return read(core.post(apiPath`/api/v1/me/playlists/${playlistId}/tracks/bulk`, { track_ids: [...trackIds] }));
    },
    importCollections(payload: CollectionsImportPayload): Promise<Collections> {
      return read(core.post('/api/v1/me/collections/import', payload));
    },
    /** The exported file's body (long time-out); saving it is the caller's part. */
    exportPlaylist(playlistId: string, format: PlaylistExportFormat): Promise<Blob> {
      return core.blob(apiPath`/api/v1/me/playlists/${playlistId}/export`, { query: { format } });
    },
  };
}
