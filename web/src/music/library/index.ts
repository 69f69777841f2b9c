// Music library browser and track metadata. Placeholder exports until they land.
export function MusicLibraryView() {
  return null;
}
export function MusicLibraryOverlays() {
  return null;
}
