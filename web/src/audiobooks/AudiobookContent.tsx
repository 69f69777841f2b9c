// The audiobook mode's content area: the chosen view.
import { useQueryClient } from '@tanstack/react-query';
import { type ReactNode, useEffect, useLayoutEffect } from 'react';
import { queryKeys } from '../api';
import { useFrameServices } from '../frame/FrameContext';
import { EmptyView } from '../frame/shell/EmptyView';
import { AUDIOBOOK_NAV } from '../frame/shell/navigation';
import type { AudiobookView } from '../frame/types';
import { useAudiobookEngine } from './AudiobookPlayerProvider';
import { DetailView } from './DetailView';
import { FoldersView } from './FoldersView';
import { AudiobookFullPlayer } from './FullPlayer';
import { SeriesView } from './SeriesView';
import { ShelfView } from './ShelfView';
import { useShelf, useShelfStore } from './shelfState';
import './audiobooks.css';

export function AudiobookContent({ view }: { view: AudiobookView }) {
  const { api, setAudiobookView } = useFrameServices();
  const engine = useAudiobookEngine();
  const client = useQueryClient();
  const shelf = useShelfStore();
  const bookId = useShelf((s) => s.bookId);

  // Library changes reload the shelf and its covers.
  useEffect(
    () =>
      api.subscribeLibraryEvents(() => {
        shelf.setState((s) => ({ refresh: s.refresh + 1 }));
        void client.invalidateQueries({ queryKey: queryKeys.audiobooks() });
      }),
    [api, client, shelf],
  );

  // The view asked for has come (or another replaced it): the player bar may show again.
  useLayoutEffect(() => {
    if (shelf.getState().playerOpening) shelf.setState({ playerOpening: false });
  }, [view, shelf]);

  // Away from the full player the position is saved, and the shelf shows it.
  useEffect(() => {
    if (view === 'player' || !engine.getState().detail) return;
    void engine.syncProgress(false).then(() => client.invalidateQueries({ queryKey: queryKeys.audiobookContinue() }));
  }, [view, engine, client]);

  // The full player lies over the view it was opened from; that view stays mounted under it.
  const player = view === 'player' ? <AudiobookFullPlayer onClose={() => setAudiobookView(bookId ? 'detail' : 'shelf')} /> : null;
  const under = view === 'player' ? (bookId ? 'detail' : 'shelf') : view;
  let body: ReactNode;
  if (under === 'shelf' || under === 'continue') body = <ShelfView mode={under} />;
  else if (under === 'folders') body = <FoldersView />;
  else if (under === 'series') body = <SeriesView />;
  else if (under === 'detail') body = <DetailView />;
  if (body) {
    return (
      <>
        {body}
        {player}
      </>
    );
  }
  if (view === 'download') return <EmptyView title="有声书搜索与下载" description="从插件搜索并下载有声书" icon="download" />;
  const e = AUDIOBOOK_NAV.find((x) => x.id === view);
  return <EmptyView title={e?.title ?? '听书'} description={e?.description ?? ''} icon={e?.icon ?? 'library'} />;
}
