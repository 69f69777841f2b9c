// What each change on the server makes stale. Written here once, next to nothing else, so that
// every mutation of the library screens names the answers it touches.
import type { QueryClient } from '@tanstack/react-query';
import { queryKeys } from '../../api';

/** A track's tags changed (edit or scrape): its pages, letter index, counts, ID lists and searches. */
export function afterTrackEdit(client: QueryClient): Promise<void> {
  return client.invalidateQueries({ queryKey: queryKeys.tracks() });
}

/** The catalogue changed (a scan, a library event): the track answers, the sizes and the library list. */
export async function afterLibraryChange(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: queryKeys.tracks() }),
    client.invalidateQueries({ queryKey: queryKeys.libraryStatus() }),
    client.invalidateQueries({ queryKey: queryKeys.libraries() }),
    // Recommendations and reports are built from the catalogue too.
    client.invalidateQueries({ queryKey: queryKeys.listening() }),
  ]);
}
