// Row actions of the library screen: play with a queue context, queue edits, panels.
import { useMemo, useRef } from 'react';
import { describeError } from '../../../api';
import type { NoticeTone } from '../../../frame/types';
import { useHideTrack } from '../../hidden/useHideTrack';
import { librarySignals } from '../browseStore';
import type { LibraryPlayer } from '../player';
import type { TrackActions } from '../table/actions';
import type { Track } from '../types';

/** Where the queue comes from when a row is played. */
export type PlayContext =
  | { kind: 'list'; tracks: readonly Track[] }
  | { kind: 'ids'; load(): Promise<string[]> };

/** The page's whole ID list as the queue, with the chosen track in front when it is missing. */
export function queueWithChosen(ids: readonly string[], trackId: string): string[] {
  return ids.includes(trackId) ? [...ids] : [trackId, ...ids];
}

export function useLibraryActions(
  player: LibraryPlayer | null,
  notify: (message: string, tone?: NoticeTone) => void,
  context: PlayContext,
): TrackActions {
  const contextRef = useRef(context);
  contextRef.current = context;
  const playerRef = useRef(player);
  playerRef.current = player;
  const hasPlayer = player !== null;
  const hasLyrics = Boolean(player?.openLyrics);
  const canQueue = Boolean(player?.enqueue);
  const canQueueNext = Boolean(player?.enqueueNext);
  const hide = useHideTrack();

  return useMemo<TrackActions>(() => {
    const start = async (track: Track, allowPause: boolean) => {
      const p = playerRef.current;
      if (!p) return;
      if (allowPause && p.currentTrack?.id === track.id && p.isPlaying) {
        p.togglePlayback();
        return;
      }
      const ctx = contextRef.current;
      if (ctx.kind === 'list') {
        p.playTrack(track, ctx.tracks);
        return;
      }
      try {
        const ids = await ctx.load();
        playerRef.current?.playTrack(track, queueWithChosen(ids, track.id));
      } catch (error) {
        notify(describeError(error), 'error');
      }
    };
    const actions: TrackActions = {
      onPlay: (track) => void start(track, true),
      onScrape: (track) => librarySignals.openScrape(track),
      onEdit: (track) => librarySignals.openEditor(track),
      onHide: (track) => void hide(track),
    };
    if (hasPlayer) actions.onPlayNow = (track) => void start(track, false);
    if (hasLyrics) actions.onLyrics = (track) => playerRef.current?.openLyrics?.(track);
    if (canQueueNext) {
      actions.onPlayNext = (track) => {
        playerRef.current?.enqueueNext?.(track);
        notify(`下一首播放：《${track.title}》`, 'success');
      };
    }
    if (canQueue) {
      actions.onEnqueue = (track) => {
        playerRef.current?.enqueue?.(track);
        notify(`已加入播放队列：《${track.title}》`, 'success');
      };
    }
    return actions;
    // Handlers read the latest player and context through refs.
  }, [notify, hide, hasPlayer, hasLyrics, canQueue, canQueueNext]);
}
