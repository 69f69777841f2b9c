// What a screen can offer on each track row; a missing handler hides its button or menu entry.
import type { Track } from '../types';

export interface PlaylistChoice {
  id: string;
  name: string;
}

export interface TrackActions {
  onPlay(track: Track, index: number): void;
  isFavorite?(trackId: string): boolean;
  onToggleFavorite?(track: Track): void;
  onLyrics?(track: Track): void;
  onScrape?(track: Track): void;
  onEdit?(track: Track): void;
  onHide?(track: Track): void;
  onPlayNow?(track: Track): void;
  onPlayNext?(track: Track): void;
  onEnqueue?(track: Track): void;
  onViewAlbum?(track: Track): void;
  onViewArtist?(track: Track): void;
  playlists?: readonly PlaylistChoice[];
  onAddToPlaylist?(track: Track, playlistId: string): void;
}

export type MenuEntry =
  | { kind: 'edit' | 'hide' | 'playNow' | 'playNext' | 'enqueue' | 'viewAlbum' | 'viewArtist'; label: string }
  | { kind: 'playlist'; label: string; playlistId: string };

const MENU_ORDER = [
  ['edit', 'onEdit', '编辑信息'],
  ['hide', 'onHide', '从我的曲库隐藏'],
  ['playNow', 'onPlayNow', '立即播放'],
  ['playNext', 'onPlayNext', '下一首播放'],
  ['enqueue', 'onEnqueue', '加入播放队列'],
  ['viewAlbum', 'onViewAlbum', '查看专辑'],
  ['viewArtist', 'onViewArtist', '查看艺术家'],
] as const;

/** Menu entries in their fixed order, each only when the screen supplies it. */
export function menuEntries(actions: TrackActions): MenuEntry[] {
  const entries: MenuEntry[] = [];
  for (const [kind, handler, label] of MENU_ORDER) {
    if (actions[handler]) entries.push({ kind, label });
  }
  if (actions.onAddToPlaylist) {
    for (const playlist of actions.playlists ?? []) entries.push({ kind: 'playlist', label: playlist.name, playlistId: playlist.id });
  }
  return entries;
}

export function runMenuEntry(actions: TrackActions, entry: MenuEntry, track: Track): void {
  switch (entry.kind) {
    case 'edit': return actions.onEdit?.(track);
    case 'hide': return actions.onHide?.(track);
    case 'playNow': return actions.onPlayNow?.(track);
    case 'playNext': return actions.onPlayNext?.(track);
    case 'enqueue': return actions.onEnqueue?.(track);
    case 'viewAlbum': return actions.onViewAlbum?.(track);
    case 'viewArtist': return actions.onViewArtist?.(track);
    case 'playlist': return actions.onAddToPlaylist?.(track, entry.playlistId);
  }
}

/** Menu placement: right-aligned under its button, kept 12 px inside the window. */
export function menuPosition(
  button: { right: number; bottom: number },
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  return {
    left: Math.max(12, Math.min(button.right - menu.width, viewport.width - menu.width - 12)),
    top: Math.max(12, Math.min(button.bottom + 8, viewport.height - menu.height - 12)),
  };
}
