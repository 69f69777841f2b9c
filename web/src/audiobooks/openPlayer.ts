// Opening the full player when a chapter starts. The chapter's stream request goes out first; the
// player's first render (a large dialog over the page) follows as a transition, in slices, so it
// neither delays the request nor holds the page in one long task. Until it shows, the player bar
// stays hidden: it would only flash under the opening dialog.
import { startTransition, useCallback } from 'react';
import { useFrameServices } from '../frame/FrameContext';
import { useShelfStore } from './shelfState';

export function usePlayerOpener(): () => void {
  const { setAudiobookView } = useFrameServices();
  const shelf = useShelfStore();
  return useCallback(() => {
    shelf.setState({ playerOpening: true });
    startTransition(() => setAudiobookView('player'));
  }, [setAudiobookView, shelf]);
}
