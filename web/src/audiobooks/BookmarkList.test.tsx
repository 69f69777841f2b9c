import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { AudiobookBookmark } from '../api';
import { BookmarkList } from './BookmarkList';

const mark = (id: string, chapter_index: number, chapter_title: string, note: string) =>
  ({ id, book_id: 'b', track_id: 't', position_ms: 0, note, created_at: '', user_id: '', chapter_index, chapter_title, chapter_position_ms: 75_000, book_position_ms: 0 }) as AudiobookBookmark;
const marks = [mark('1', 2, '夜航', '重听'), mark('2', -1, '', '')];

describe('bookmark rows', () => {
  it.each([
    { variant: 'page' as const, texts: ['第 3 章夜航 · 1:15重听', '未知章节未命名章节 · 1:15'] },
    { variant: 'player' as const, texts: ['第 3 章 · 夜航1:15 · 重听', '未知章节 · 未命名章节1:15'] },
  ])('read as the $variant words them', ({ variant, texts }) => {
    const { container } = render(<BookmarkList bookmarks={marks} variant={variant} empty="" onJump={() => {}} onRemove={() => {}} />);
    expect([...container.querySelectorAll('.bookmark-row__jump')].map((b) => b.textContent)).toEqual(texts);
  });

  it('jump and delete the bookmark of their row', () => {
    const onJump = vi.fn();
    const onRemove = vi.fn();
    render(<BookmarkList bookmarks={marks} variant="player" empty="" onJump={onJump} onRemove={onRemove} />);
    fireEvent.click(screen.getAllByRole('button', { name: '删除书签' })[1]);
    fireEvent.click(screen.getByText('第 3 章 · 夜航'));
    expect(onRemove).toHaveBeenCalledWith(marks[1]);
    expect(onJump).toHaveBeenCalledWith(marks[0]);
  });

  it('says so when there are none', () => {
    render(<BookmarkList bookmarks={[]} variant="page" empty="还没有书签。" onJump={() => {}} onRemove={() => {}} />);
    expect(screen.getByText('还没有书签。')).toBeTruthy();
  });
});
