// Playlist export: the server writes the file, the browser saves it under the playlist's name.
import type { ApiClient, PlaylistExportFormat } from '../../api';
import { exportFileName } from './model';

/** Saves a body under a file name through a temporary object URL, released right after. */
export function saveBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.rel = 'noopener';
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** Export failures are not reported: the browser simply saves nothing. */
export async function exportPlaylist(api: Pick<ApiClient, 'exportPlaylist'>, playlistId: string, name: string, format: PlaylistExportFormat): Promise<boolean> {
  try {
    const blob = await api.exportPlaylist(playlistId, format);
    saveBlob(blob, exportFileName(name, format));
    return true;
  } catch {
    return false;
  }
}
