// The seven sections of the library screen, in navigation order.
import type { IconName } from '../../frame/Icon';
import type { SectionId } from './browseStore';

export interface SectionEntry {
  id: SectionId;
  label: string;
  icon: IconName;
}

export const LIBRARY_SECTIONS: readonly SectionEntry[] = [
  { id: 'all', label: '全部音乐', icon: 'library' },
  { id: 'favorites', label: '我的收藏', icon: 'heart' },
  { id: 'playlists', label: '歌单', icon: 'playlist' },
  { id: 'albums', label: '专辑', icon: 'album' },
  { id: 'artists', label: '艺术家', icon: 'artist' },
  { id: 'queue', label: '播放队列', icon: 'queue' },
  { id: 'folders', label: '按目录浏览', icon: 'folder' },
];

export function sectionEntry(id: SectionId): SectionEntry {
  return LIBRARY_SECTIONS.find((s) => s.id === id) ?? LIBRARY_SECTIONS[0]!;
}
