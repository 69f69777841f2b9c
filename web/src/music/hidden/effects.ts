// What a hide, restore or deletion makes stale: every track list, the sidebar count, discovery and
// the reports (hidden tracks leave all of them).
import type { QueryClient } from '@tanstack/react-query';
import { queryKeys } from '../../api';

export function afterHiddenChange(client: QueryClient): Promise<void> {
  return Promise.all([
    client.invalidateQueries({ queryKey: queryKeys.tracks() }),
    client.invalidateQueries({ queryKey: queryKeys.listening() }),
    client.invalidateQueries({ queryKey: queryKeys.hiddenTracks() }),
    client.invalidateQueries({ queryKey: queryKeys.libraries() }),
  ]).then(() => undefined);
}
