// Binds the system media controls to the music engine while the music mode is shown.
import { useEffect, useSyncExternalStore } from 'react';
import type { MusicEngine } from './engine';
import { applyPositionState, applySessionMetadata, bindSessionActions, musicSeekTarget, musicSessionMetadata } from './mediaSession';

export function useMusicMediaSession(engine: MusicEngine, active: boolean, lyricLine: string): void {
  const s = useSyncExternalStore(engine.subscribe, engine.getSnapshot, engine.getSnapshot);

  // Outside the music mode the controls belong to the audiobook player, and signing out ends this
  // one: either way they must not keep showing the last track.
  useEffect(() => {
    if (!active) return;
    return () => applySessionMetadata(null, false);
  }, [active]);

  useEffect(() => {
    if (!active) return;
    applySessionMetadata(musicSessionMetadata(s.currentTrack, s.playMode, lyricLine), s.isPlaying);
  }, [active, s.currentTrack, s.playMode, s.isPlaying, lyricLine]);

  useEffect(() => {
    if (!active || !s.currentTrack) return;
    applyPositionState(s.duration, s.currentTime);
  }, [active, s.currentTrack, s.duration, s.currentTime]);

  useEffect(() => {
    if (!active) return;
    const seekBy = (delta: number) => {
      const { currentTime, duration } = engine.getSnapshot();
      engine.seek(musicSeekTarget(currentTime, duration, delta));
    };
    return bindSessionActions({
      toggle: engine.togglePlayback,
      previous: engine.playPrevious,
      next: engine.playNext,
      seekTo: engine.seek,
      seekBackward: (offset) => seekBy(-offset),
      seekForward: (offset) => seekBy(offset),
    });
  }, [active, engine]);
}
