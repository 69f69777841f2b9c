import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../api/core/errors';
import { LyricsPane } from './LyricsPane';
import { parseLyrics } from './parse';
import type { LyricsState } from './useLyrics';

afterEach(cleanup);

const prefs = { simulateTiming: true, activeColor: '', baseColor: '' };
const ready = (content: string): LyricsState => ({ status: 'ready', encoding: 'UTF-8', lines: parseLyrics(content) });

describe('full player lyrics pane', () => {
  it.each<[string, LyricsState, string]>([
    ['loading', { status: 'loading' }, '正在获取歌词…'],
    ['blank content', { status: 'empty' }, '暂无歌词'],
    ['no lyrics file', { status: 'empty', notFound: new ApiError('not found', { status: 404 }) }, '接口或资源不存在，请确认后端版本是否支持此功能'],
    ['a failure', { status: 'error', error: new ApiError('boom', { status: 500 }) }, '服务器处理失败：boom'],
  ])('%s shows %s', (_name, lyrics, text) => {
    render(<LyricsPane lyrics={lyrics} position={0} prefs={prefs} onSeek={() => {}} />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('marks the current line, simulates its words and seeks from a timed line', () => {
    const onSeek = vi.fn();
    render(<LyricsPane lyrics={ready('[00:10.00]你好\n[00:20.00]next\nplain')} position={10.5} prefs={prefs} onSeek={onSeek} />);
    const current = screen.getByRole('button', { name: '跳转至 10 秒' });
    expect(current).toHaveClass('music-player-lyric-line', 'is-active', 'is-timed');
    const words = [...current.querySelectorAll('.music-player-lyric-word')].map((w) => `${w.textContent}:${w.className}`);
    // Two ideographs span 0.9 s from 10 s: the first ends at 10.45, the second sings at 10.5.
    expect(words).toEqual(['你:music-player-lyric-word is-sung', '好:music-player-lyric-word is-singing']);
    expect(screen.getByRole('button', { name: '跳转至 20 秒' })).not.toHaveClass('is-active');
    const plain = screen.getByText('plain').closest('p');
    expect(plain).toHaveClass('music-player-lyric-line');
    expect(plain).not.toHaveClass('is-timed');
    fireEvent.click(screen.getByRole('button', { name: '跳转至 20 秒' }));
    expect(onSeek).toHaveBeenCalledWith(20);
  });

  it('shows the line as text when the simulation is off, and given word timing always', () => {
    const { rerender } = render(<LyricsPane lyrics={ready('[00:10.00]你好')} position={10.5} prefs={{ ...prefs, simulateTiming: false }} onSeek={() => {}} />);
    expect(document.querySelectorAll('.music-player-lyric-word')).toHaveLength(0);
    rerender(<LyricsPane lyrics={ready('[00:01.00]<00:01.00>Hel<00:01.40>lo')} position={1.2} prefs={{ ...prefs, simulateTiming: false }} onSeek={() => {}} />);
    expect([...document.querySelectorAll('.music-player-lyric-word')].map((w) => w.textContent)).toEqual(['Hel', 'lo']);
  });
});
