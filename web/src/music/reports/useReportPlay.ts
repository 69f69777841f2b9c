// Playing from the report's top list: the queue is the library's current search, as when a row of
// the library's main list is played.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { describeError, type Track } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { currentSearchQueue } from '../library';
import { useMusicPlayerControls } from '../player';

export function useReportPlay(): (track: Track) => void {
  const { api, notify } = useFrameServices();
  const client = useQueryClient();
  const player = useMusicPlayerControls();
  return useCallback(
    (track: Track) => {
      if (!player) return;
      if (player.currentTrack?.id === track.id && player.isPlaying) {
        player.togglePlayback();
        return;
      }
      currentSearchQueue(api, client, track.id)
        .then((ids) => player.playTrack(track, ids))
        .catch((error: unknown) => notify(describeError(error), 'error'));
    },
    [api, client, notify, player],
  );
}
