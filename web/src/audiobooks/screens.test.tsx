import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TestFrame } from '../frame/testing';
import { FakeAudio } from '../music/player/testing/fakeAudio';
import { AudiobookEngineContext } from './AudiobookPlayerProvider';
import { BOOK_KEYS } from './bookStorage';
import { ChapterPager } from './ChapterPager';
import { ChapterSlider } from './ChapterSlider';
import { AudiobookEngine } from './engine';
import { AudiobookFullPlayer } from './FullPlayer';
import { createShelfStore, ShelfContext } from './shelfState';
import { SkipDialog } from './SkipDialog';
import { book, fakeBookApi } from './testing';

const long = book(
  'long',
  Array.from({ length: 230 }, (_, i) => [`t${i}`, 0, 60] as [string, number, number]),
);

let engine: AudiobookEngine;
beforeEach(() => {
  localStorage.clear();
  engine = new AudiobookEngine({ api: fakeBookApi(), audio: new FakeAudio() as unknown as HTMLAudioElement });
});
afterEach(() => engine.destroy());

function Harness({ children }: { children: ReactNode }) {
  const api = { ...fakeBookApi(), audiobookCoverUrl: vi.fn(async () => 'cover.png'), listAudiobookBookmarks: vi.fn(async () => []) };
  return (
    <TestFrame value={{ api: api as never, toggleTheme: () => {} }}>
      <AudiobookEngineContext.Provider value={engine}>
        <ShelfContext.Provider value={createShelfStore()}>{children}</ShelfContext.Provider>
      </AudiobookEngineContext.Provider>
    </TestFrame>
  );
}

describe('chapter pager', () => {
  it('opens on the page of the current chapter and follows a new page size', () => {
    const { container } = render(<ChapterPager detail={long} current={120} onPick={() => {}} />, { wrapper: Harness });
    expect(screen.getByText('第 3 / 5 页 · 显示 101-150 / 230 章')).toBeTruthy();
    expect(container.querySelector('.is-current .chapter-row__no')?.textContent).toBe('121');

    fireEvent.change(container.querySelector('select')!, { target: { value: '100' } });
    expect(localStorage.getItem(BOOK_KEYS.chapterPageSize)).toBe('100');
    expect(screen.getByText('第 2 / 3 页 · 显示 101-200 / 230 章')).toBeTruthy();
    fireEvent.click(screen.getByText('下一页'));
    expect(screen.getByText('第 3 / 3 页 · 显示 201-230 / 230 章')).toBeTruthy();
    fireEvent.click(screen.getByText('上一页'));
    fireEvent.click(screen.getByText('上一页'));
    expect(screen.getByText('第 1 / 3 页 · 显示 1-100 / 230 章')).toBeTruthy();
    expect(container.querySelectorAll('li')).toHaveLength(100);
  });
});

describe('chapter slider', () => {
  const loaded = () =>
    act(() => engine.store.setState({ detail: long, chapter: long.chapters[0], chapterIndex: 0, chapterDuration: 60, chapterPosition: 10 }));

  it('commits a drag once, even when the pointer is released outside it', () => {
    loaded();
    const commit = vi.spyOn(engine, 'commitScrub');
    render(<ChapterSlider />, { wrapper: Harness });
    const slider = screen.getByRole('slider', { name: '章节播放进度' });
    fireEvent.pointerDown(slider);
    fireEvent.change(slider, { target: { value: '42' } });
    expect(engine.getState().scrubPreviewSeconds).toBe(42);
    fireEvent.pointerUp(window);
    fireEvent.blur(slider);
    expect(commit).toHaveBeenCalledTimes(1);
    expect(commit).toHaveBeenCalledWith(42);
    // the committed value stays shown until the player comes near it
    expect((slider as HTMLInputElement).value).toBe('42');
  });

  it('restores the player value when the pointer is cancelled', () => {
    loaded();
    render(<ChapterSlider />, { wrapper: Harness });
    const slider = screen.getByRole('slider', { name: '章节播放进度' });
    fireEvent.pointerDown(slider);
    fireEvent.change(slider, { target: { value: '42' } });
    fireEvent.pointerCancel(window);
    expect((slider as HTMLInputElement).value).toBe('10');
    expect(engine.getState().isScrubbing).toBe(false);
  });

  it('previews arrow keys and commits when the key is released', () => {
    loaded();
    const commit = vi.spyOn(engine, 'commitScrub');
    render(<ChapterSlider />, { wrapper: Harness });
    const slider = screen.getByRole('slider', { name: '章节播放进度' });
    fireEvent.keyDown(slider, { key: 'ArrowRight' });
    fireEvent.keyDown(slider, { key: 'ArrowRight' });
    expect(commit).not.toHaveBeenCalled();
    fireEvent.keyUp(slider, { key: 'ArrowRight' });
    expect(commit).toHaveBeenCalledWith(20);
  });
});

describe('skip settings', () => {
  it.each([
    { typed: '700', shown: '600 秒', sent: 600_000 },
    { typed: 'abc', shown: '不跳过', sent: 0 },
  ])('a custom intro of $typed is saved as $sent ms', async ({ typed, shown, sent }) => {
    const save = vi.spyOn(engine, 'updatePlaybackRules').mockResolvedValue();
    const close = vi.fn();
    render(<SkipDialog onClose={close} />, { wrapper: Harness });
    const intro = screen.getByRole('group', { name: /片头跳过时长/ });
    fireEvent.change(within(intro).getByRole('textbox'), { target: { value: typed } });
    expect(intro.querySelector('legend strong')?.textContent).toBe(shown);
    fireEvent.click(screen.getByRole('checkbox', { name: /同时设为全局默认偏好/ }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存设置' })));
    expect(save).toHaveBeenCalledWith({ intro_skip_ms: sent, outro_skip_ms: 0, keep_first_intro: false }, true);
    expect(close).toHaveBeenCalled();
  });
});

describe('full player', () => {
  it.each([
    { name: 'an intro rule shows both amounts', intro: 30, outro: 0, label: '跳 30s/0s' },
    { name: 'no rules read as the plain label', intro: 0, outro: 0, label: '跳过片头' },
  ])('skip button: $name', ({ intro, outro, label }) => {
    act(() => engine.store.setState({ detail: long, chapter: long.chapters[3], chapterIndex: 3, effectiveIntroSkip: intro, effectiveOutroSkip: outro }));
    render(<AudiobookFullPlayer onClose={() => {}} />, { wrapper: Harness });
    expect(screen.getByRole('button', { name: '跳过片头片尾设置' }).textContent).toBe(label);
  });

  it('shows the speed badge only away from 1x', () => {
    act(() => engine.store.setState({ detail: long, chapter: long.chapters[0], speed: 1 }));
    const { container } = render(<AudiobookFullPlayer onClose={() => {}} />, { wrapper: Harness });
    const badges = () => [...container.ownerDocument.querySelectorAll('.badge')].map((b) => b.textContent);
    expect(badges()).not.toContain('1x');
    act(() => engine.store.setState({ speed: 1.5 }));
    expect(badges()).toContain('1.5x');
  });

  it('lists only the chapters in view of a long book', () => {
    const huge = book(
      'huge',
      Array.from({ length: 3000 }, (_, i) => [`h${i}`, 0, 15] as [string, number, number]),
    );
    act(() => engine.store.setState({ detail: huge, chapter: huge.chapters[2500], chapterIndex: 2500 }));
    render(<AudiobookFullPlayer onClose={() => {}} />, { wrapper: Harness });
    fireEvent.click(screen.getByRole('button', { name: '章节列表' }));
    const list = screen.getByRole('list', { name: '章节，共 3000 章' });
    const rows = within(list).getAllByRole('button');
    expect(rows.length).toBeLessThan(60);
    expect(rows.some((r) => r.getAttribute('aria-current') === 'true')).toBe(true);
  });
});
