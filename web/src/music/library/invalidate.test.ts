import { describe, expect, it } from 'vitest';
import { queryKeys, scopeKey } from '../../api';
import { createQueryClient } from '../../frame/queryClient';
import { afterLibraryChange, afterTrackEdit } from './invalidate';

const scope = scopeKey({ query: 'love', sort: 'title', order: 'asc' });
const answers = {
  page: queryKeys.trackPage(scope, 20, 0),
  initials: queryKeys.trackInitials(scope),
  statistics: queryKeys.trackStatistics(scope),
  ids: queryKeys.trackIds(scope),
  lyricSearch: queryKeys.lyricSearch(scope),
  countAtStart: queryKeys.trackCountAtStart(),
  libraries: queryKeys.libraries(),
  libraryStatus: queryKeys.libraryStatus(),
  features: queryKeys.mediaFeatures(),
  lyrics: queryKeys.lyrics('t1'),
};
const TRACK_ANSWERS = ['ids', 'initials', 'lyricSearch', 'page', 'statistics'];

function staleAfter(change: typeof afterTrackEdit): string[] {
  const client = createQueryClient();
  for (const key of Object.values(answers)) client.setQueryData(key, 'answer');
  void change(client);
  return Object.entries(answers)
    .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
    .map(([name]) => name)
    .sort();
}

describe('invalidation beside each change', () => {
  it.each([
    { change: 'a track edit or scrape', run: afterTrackEdit, stale: TRACK_ANSWERS },
    { change: 'a library change', run: afterLibraryChange, stale: [...TRACK_ANSWERS, 'libraries', 'libraryStatus'].sort() },
  ])('$change makes exactly its answers stale', ({ run, stale }) => {
    expect(staleAfter(run)).toEqual(stale);
  });
});
