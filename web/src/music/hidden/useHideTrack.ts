// "从我的曲库隐藏" of a track menu.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { describeError, type Track } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { trackTitle } from '../shared/labels';
import { afterHiddenChange } from './effects';
import { rememberHidden } from './localStore';

export function useHideTrack(): (track: Track) => Promise<void> {
  const { api, notify, trackTotal, setTrackTotal } = useFrameServices();
  const client = useQueryClient();
  return useCallback(
    async (track: Track) => {
      try {
        await api.hideTrack(track.id);
      } catch (error) {
        notify(describeError(error), 'error');
        return;
      }
      rememberHidden(track);
      setTrackTotal(Math.max(0, trackTotal.getState().total - 1));
      notify(`已从你的曲库中隐藏《${trackTitle(track)}》`, 'success');
      await afterHiddenChange(client);
    },
    [api, client, notify, setTrackTotal, trackTotal],
  );
}
