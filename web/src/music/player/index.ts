// Music player: engine, controls, lyrics.
export { MusicPlayerProvider, useMusicPlayer, useMusicPlayerControls, type MusicPlayer, type MusicPlayerControls } from './PlayerProvider';
export { MusicPlayerBar } from './PlayerBar';
export { MusicFullPlayer } from './FullPlayer';
export { PlaybackSettingsSection } from './PlaybackSettingsSection';
export { LyricsDrawer } from './lyrics/LyricsDrawer';
export { PlayerExtensionsContext, type PlayerExtensions } from './extensions';
export { MEDIA_FOCUS_EVENT, type PlayerState } from './engine';
export { PLAY_MODE_LABELS, type PlayMode } from './playModes';
export { TRANSCODING_EVENT, loadTranscodingSettings, type TranscodingSettings } from './transcoding';
export { isHighResTrack, isSegmentTrack } from './streamOptions';
export { coverArtwork, applySessionMetadata, applyPositionState, bindSessionActions, FALLBACK_ARTWORK, type SessionMetadata } from './mediaSession';
