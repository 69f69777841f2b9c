import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../api/core/errors';
import { useMusicPlayer, type MusicPlayer } from '../PlayerProvider';
import { makeTrack } from '../testing/fakeApi';
import { renderPlayer, stubMediaElement } from '../testing/renderPlayer';
import { LyricsDrawer } from './LyricsDrawer';

const tracks = [makeTrack('a', { title: 'Playing' }), makeTrack('b', { title: 'Other' })];
const LRC = '[ar:x]\n[00:00.00]first\n[00:05.00]second\n[00:50.00]third';

let player: MusicPlayer | null = null;
function Grab() {
  player = useMusicPlayer();
  return null;
}

beforeEach(() => {
  localStorage.clear();
  stubMediaElement();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function openDrawer(answer: (id: string) => Promise<{ track_id: string; encoding: string; content: string }>, which: 'a' | 'b') {
  const view = renderPlayer(
    <>
      <Grab />
      <LyricsDrawer />
    </>,
    tracks,
  );
  view.api.lyrics.mockImplementation(answer);
  await act(async () => player!.playTrack(tracks[0]));
  await act(async () => player!.openLyrics(which === 'a' ? tracks[0] : tracks[1]));
  return view;
}

describe('lyrics drawer', () => {
  it.each([
    ['blank content', () => Promise.resolve({ track_id: 'a', encoding: 'UTF-8', content: '  ' }), '暂无歌词'],
    ['no lyrics file', () => Promise.reject(new ApiError('lyrics not found', { status: 404 })), '暂无歌词'],
    ['a failure', () => Promise.reject(new ApiError('boom', { status: 500 })), '歌词读取失败'],
    ['plain text', () => Promise.resolve({ track_id: 'a', encoding: 'GBK', content: 'la\nla' }), 'GBK · 纯文本歌词'],
    ['no encoding named', () => Promise.resolve({ track_id: 'a', encoding: ' ', content: '[00:01.00]la' }), 'UTF-8 · 同步歌词'],
  ])('%s shows %s', async (_name, answer, text) => {
    await openDrawer(answer, 'a');
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it('follows and seeks the playing track', async () => {
    await openDrawer(() => Promise.resolve({ track_id: 'a', encoding: 'UTF-8', content: LRC }), 'a');
    const line = await screen.findByRole('button', { name: '跳转到 5 秒' });
    expect(screen.getByText('UTF-8 · 同步歌词')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '跳转到 0 秒' })).toHaveClass('lyrics-line', 'lyrics-line--timed', 'is-active');
    expect(screen.queryByRole('button', { name: '播放此曲' })).toBeNull();
    fireEvent.click(line);
    expect(player!.currentTime).toBe(5);
    expect(line).toHaveClass('is-active');
  });

  it('shows no current line for another track and never moves the playing one', async () => {
    await openDrawer(() => Promise.resolve({ track_id: 'b', encoding: 'UTF-8', content: LRC }), 'b');
    const line = await screen.findByRole('button', { name: '跳转到 50 秒' });
    expect(document.querySelector('.lyrics-line.is-active')).toBeNull();
    fireEvent.click(line);
    expect(player!.currentTime).toBe(0);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '播放此曲' })));
    expect(player!.currentTrack?.id).toBe('b');
    expect(player!.queueIds).toEqual(['a', 'b']);
  });

  it('drops the answer for a track it no longer shows', async () => {
    let answerFirst: (value: { track_id: string; encoding: string; content: string }) => void = () => {};
    const view = await openDrawer(
      (id) =>
        id === 'a'
          ? new Promise((resolve) => {
              answerFirst = resolve;
            })
          : Promise.resolve({ track_id: 'b', encoding: 'UTF-8', content: '[00:03.00]second track' }),
      'a',
    );
    expect(screen.getByText('正在读取歌词')).toBeInTheDocument();
    await act(async () => player!.openLyrics(tracks[1]));
    expect(await screen.findByText('second track')).toBeInTheDocument();
    await act(async () => answerFirst({ track_id: 'a', encoding: 'UTF-8', content: '[00:01.00]first track' }));
    expect(screen.queryByText('first track')).toBeNull();
    expect(screen.getByText('second track')).toBeInTheDocument();
    expect(view.api.lyrics.mock.calls.map((c) => c[0])).toEqual(['a', 'b']);
  });

  it('takes the focus on opening, closes with Escape and gives the focus back', async () => {
    const opener = document.body.appendChild(document.createElement('button'));
    opener.focus();
    await openDrawer(() => Promise.resolve({ track_id: 'a', encoding: 'UTF-8', content: LRC }), 'a');
    expect(screen.getByRole('button', { name: '关闭歌词' })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: '歌词' })).toBeNull();
    expect(opener).toHaveFocus();
    opener.remove();
  });

  it('closes from its button', async () => {
    await openDrawer(() => Promise.resolve({ track_id: 'a', encoding: 'UTF-8', content: LRC }), 'a');
    fireEvent.click(screen.getByRole('button', { name: '关闭歌词' }));
    expect(screen.queryByRole('dialog', { name: '歌词' })).toBeNull();
  });
});
