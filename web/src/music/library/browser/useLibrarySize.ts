// The "曲库体积" tile: library sizes from the server, else what the page shows.
import { useQuery } from '@tanstack/react-query';
import { type ApiClient, type Library, queryKeys, type Track } from '../../../api';

export function librarySize(libraryId: string, libraries: readonly Library[], statusBytes: number | null, page: readonly Track[]): number {
  const pageSum = page.reduce((sum, t) => sum + (t.size_bytes > 0 ? t.size_bytes : 0), 0);
  const music = libraries.filter((l) => l.kind !== 'audiobook');
  if (libraryId === 'all') {
    const sum = music.reduce((s, l) => s + l.total_size_bytes, 0);
    if (sum > 0) return sum;
    if (statusBytes && statusBytes > 0) return statusBytes;
    return pageSum;
  }
  const one = music.find((l) => l.id === libraryId);
  return one && one.total_size_bytes > 0 ? one.total_size_bytes : pageSum;
}

/** The server's overall size; asked again after each library change. */
export function useStatusBytes(api: ApiClient, enabled: boolean): number | null {
  const { data, status } = useQuery({
    queryKey: queryKeys.libraryStatus(),
    queryFn: ({ signal }) => api.libraryStatus({ signal }),
    enabled,
  });
  return status === 'success' ? data.total_size_bytes : null;
}
