// Panels the library opens above the shell (scrape and edit), and the server sync that
// must run while signed in whichever screen is shown.
import { useCallback, useEffect } from 'react';
import { useFrame } from '../../frame/FrameContext';
import { browse, librarySignals, useLibrarySignals } from './browseStore';
import { EditTrackDrawer } from './metadata/EditTrackDrawer';
import { ScrapeDrawer } from './metadata/ScrapeDrawer';
import { useLibraryEvents } from './useLibraryEvents';

export function MusicLibraryOverlays() {
  const { api, notify, reloadLibraries } = useFrame();
  const { scrapeTrack, editTrack } = useLibrarySignals();
  useLibraryEvents(api, reloadLibraries);

  // Leaving the signed-in shell forgets the page, the search and any open panel.
  useEffect(() => () => browse.reset(), []);

  const onApplied = useCallback(
    (message: string) => {
      notify(message, 'success');
      librarySignals.reloadTracks();
      librarySignals.closeScrape();
    },
    [notify],
  );
  const onSaved = useCallback(() => {
    librarySignals.reloadTracks();
    librarySignals.closeEditor();
  }, []);

  return (
    <>
      {scrapeTrack && <ScrapeDrawer key={scrapeTrack.id} api={api} track={scrapeTrack} onApplied={onApplied} onClose={librarySignals.closeScrape} />}
      {editTrack && <EditTrackDrawer key={editTrack.id} api={api} track={editTrack} onSaved={onSaved} onClose={librarySignals.closeEditor} />}
    </>
  );
}
