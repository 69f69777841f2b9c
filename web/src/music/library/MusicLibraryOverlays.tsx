// Panels the library opens above the shell (scrape and edit), and the server sync that
// must run while signed in whichever screen is shown.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect } from 'react';
import { useFrameServices } from '../../frame/FrameContext';
import { browse, librarySignals, useLibrarySignals } from './browseStore';
import { afterTrackEdit } from './invalidate';
import { EditTrackDrawer } from './metadata/EditTrackDrawer';
import { ScrapeDrawer } from './metadata/ScrapeDrawer';
import { useLibraryEvents } from './useLibraryEvents';

export function MusicLibraryOverlays() {
  const { api, notify } = useFrameServices();
  const client = useQueryClient();
  const { scrapeTrack, editTrack } = useLibrarySignals();
  useLibraryEvents(api);

  // Leaving the signed-in shell forgets the page, the search and any open panel.
  useEffect(() => () => browse.reset(), []);

  const onApplied = useCallback(
    (message: string) => {
      notify(message, 'success');
      void afterTrackEdit(client);
      librarySignals.closeScrape();
    },
    [client, notify],
  );
  const onSaved = useCallback(() => {
    void afterTrackEdit(client);
    librarySignals.closeEditor();
  }, [client]);

  return (
    <>
      {scrapeTrack && <ScrapeDrawer key={scrapeTrack.id} api={api} track={scrapeTrack} onApplied={onApplied} onClose={librarySignals.closeScrape} />}
      {editTrack && <EditTrackDrawer key={editTrack.id} api={api} track={editTrack} onSaved={onSaved} onClose={librarySignals.closeEditor} />}
    </>
  );
}
