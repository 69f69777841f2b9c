export { DuplicateFinder } from './DuplicateFinder';
export { HiddenTracksSettings } from './HiddenTracksSettings';
export { useHideTrack } from './useHideTrack';
