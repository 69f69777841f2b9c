// The row action menu, placed in a layer above the page next to its button.
import { type KeyboardEvent as ReactKeyboardEvent, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { MenuEntry } from './actions';
import { menuPosition } from './actions';

interface TrackMenuProps {
  anchor: HTMLElement;
  title: string;
  entries: MenuEntry[];
  onChoose(entry: MenuEntry): void;
  onClose(returnFocus: boolean): void;
}

export function TrackMenu({ anchor, title, entries, onChoose, onClose }: TrackMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    const place = () => {
      const menu = menuRef.current;
      if (!menu) return;
      const rect = anchor.getBoundingClientRect();
      setPosition(
        menuPosition(rect, { width: menu.offsetWidth, height: menu.offsetHeight }, { width: window.innerWidth, height: window.innerHeight }),
      );
    };
    place();
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && (menuRef.current?.contains(target) || anchor.contains(target))) return;
      onClose(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        onClose(true);
      }
    };
    window.addEventListener('resize', place);
    // Capture: any scrolling container moves the button.
    window.addEventListener('scroll', place, true);
    document.addEventListener('pointerdown', onPointer);
    document.addEventListener('keydown', onKey);
    menuRef.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus({ preventScroll: true });
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
      document.removeEventListener('pointerdown', onPointer);
      document.removeEventListener('keydown', onKey);
    };
  }, [anchor, onClose]);

  // Roving focus: the arrows, Home and End move between the entries; Tab leaves the menu, which
  // closes it and puts the focus back on its button.
  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      onClose(true);
      return;
    }
    const items = Array.from(menuRef.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? []);
    if (items.length === 0) return;
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next =
      event.key === 'ArrowDown' ? (at + 1) % items.length
      : event.key === 'ArrowUp' ? (at <= 0 ? items.length - 1 : at - 1)
      : event.key === 'Home' ? 0
      : event.key === 'End' ? items.length - 1
      : -1;
    if (next < 0) return;
    event.preventDefault();
    items[next].focus();
  };

  const plain = entries.filter((e) => e.kind !== 'playlist');
  const playlists = entries.filter((e) => e.kind === 'playlist');
  const item = (entry: MenuEntry) => (
    <button key={entry.kind === 'playlist' ? `p:${entry.playlistId}` : entry.kind} type="button" role="menuitem" tabIndex={-1} onClick={() => onChoose(entry)}>
      {entry.label}
    </button>
  );

  return createPortal(
    <div
      ref={menuRef}
      className="track-menu"
      role="menu"
      aria-label={`${title} 的操作`}
      onKeyDown={onKeyDown}
      style={position ? { left: position.left, top: position.top } : { left: 0, top: 0, visibility: 'hidden' }}
    >
      {plain.map(item)}
      {playlists.length > 0 && (
        <div className="track-menu__group" role="group" aria-label="添加到歌单">
          <span className="track-menu__heading">添加到歌单</span>
          {playlists.map(item)}
        </div>
      )}
    </div>,
    document.body,
  );
}
