import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { MenuEntry } from './actions';
import { TrackMenu } from './TrackMenu';

const entries: MenuEntry[] = [
  { kind: 'edit', label: '编辑信息' },
  { kind: 'playNow', label: '立即播放' },
  { kind: 'enqueue', label: '加入播放队列' },
  { kind: 'playlist', label: '夜跑', playlistId: 'p1' },
];

function Harness({ onChoose = vi.fn() }: { onChoose?(entry: MenuEntry): void }) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return (
    <>
      <button type="button" aria-haspopup="menu" onClick={(e) => setAnchor(e.currentTarget)}>
        更多操作
      </button>
      {anchor ? (
        <TrackMenu
          anchor={anchor}
          title="Song"
          entries={entries}
          onChoose={onChoose}
          onClose={(returnFocus) => {
            setAnchor(null);
            if (returnFocus) anchor.focus();
          }}
        />
      ) : null}
    </>
  );
}

function open() {
  render(<Harness />);
  const trigger = screen.getByRole('button', { name: '更多操作' });
  trigger.focus();
  fireEvent.click(trigger);
  return trigger;
}
const focused = () => document.activeElement?.textContent;
const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });

describe('track menu keyboard', () => {
  it('opens on its first entry, and the arrows, Home and End move between all entries, wrapping', () => {
    open();
    expect(focused()).toBe('编辑信息');
    const steps: Array<[string, string]> = [
      ['ArrowDown', '立即播放'],
      ['ArrowDown', '加入播放队列'],
      ['ArrowDown', '夜跑'],
      ['ArrowDown', '编辑信息'],
      ['ArrowUp', '夜跑'],
      ['Home', '编辑信息'],
      ['End', '夜跑'],
      ['ArrowUp', '加入播放队列'],
    ];
    for (const [key, entry] of steps) {
      press(key);
      expect([key, focused()]).toEqual([key, entry]);
    }
  });

  it('keeps its entries out of the Tab order', () => {
    open();
    for (const item of screen.getAllByRole('menuitem')) expect(item).toHaveAttribute('tabindex', '-1');
  });

  it.each(['Escape', 'Tab'])('%s closes the menu and gives the focus back to its button', (key) => {
    const trigger = open();
    press('ArrowDown');
    press(key);
    expect(screen.queryByRole('menu')).toBeNull();
    expect(trigger).toHaveFocus();
  });
});
