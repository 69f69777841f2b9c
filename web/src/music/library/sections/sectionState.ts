// What the non-paged sections remember while the page lives: the chosen album, artist and
// playlist, and the folder position. Reset on reload and on sign-out.
import { createStore, useStore } from 'zustand';

export interface FolderPosition {
  libraryId: string | null;
  mount?: number;
  path: string;
}

export interface SectionState {
  album: string | null;
  artist: string | null;
  playlist: string | null;
  folder: FolderPosition;
}

const INITIAL: SectionState = { album: null, artist: null, playlist: null, folder: { libraryId: null, path: '' } };

export const sectionStore = createStore<SectionState>()(() => INITIAL);

export function useSectionState<T>(selector: (s: SectionState) => T): T {
  return useStore(sectionStore, selector);
}

export const sections = {
  selectAlbum: (album: string | null) => sectionStore.setState({ album }),
  selectArtist: (artist: string | null) => sectionStore.setState({ artist }),
  selectPlaylist: (playlist: string | null) => sectionStore.setState({ playlist }),
  setFolder: (folder: FolderPosition) => sectionStore.setState({ folder }),
  reset: () => sectionStore.setState(INITIAL, true),
};
