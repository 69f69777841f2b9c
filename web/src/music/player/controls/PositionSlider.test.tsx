import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlayerState } from '../engine';
import { makeTrack } from '../testing/fakeApi';
import { KEY_SEEK_QUIET_MS, PositionSlider, spokenTime } from './PositionSlider';

const state = (extra: Partial<PlayerState> = {}): PlayerState => ({
  currentTrack: makeTrack('a'),
  isPlaying: true,
  loading: false,
  currentTime: 65,
  duration: 200,
  volume: 1,
  muted: false,
  queue: [],
  queueIds: [],
  queueLength: 0,
  queueIndex: -1,
  playMode: 'order',
  ...extra,
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const slider = () => screen.getByRole('slider', { name: '播放进度' });

describe('position slider', () => {
  it.each([
    [0, '0 分 00 秒'],
    [65.9, '1 分 05 秒'],
    [3725, '62 分 05 秒'],
    [-3, '0 分 00 秒'],
    [NaN, '0 分 00 秒'],
  ])('says %f s as %s', (seconds, text) => {
    expect(spokenTime(seconds)).toBe(text);
  });

  it('tells a screen reader the position and the length in minutes and seconds', () => {
    render(<PositionSlider state={state()} engine={{ seek: vi.fn() }} />);
    expect(slider()).toHaveAttribute('aria-valuetext', '1 分 05 秒 / 3 分 20 秒');
  });

  it('a run of arrow keys seeks once, where they stopped, while the shown position follows each press', () => {
    const seek = vi.fn();
    render(<PositionSlider state={state()} engine={{ seek }} />);
    for (let i = 0; i < 3; i++) {
      fireEvent.keyDown(slider(), { key: 'ArrowRight' });
      act(() => vi.advanceTimersByTime(KEY_SEEK_QUIET_MS - 1));
    }
    expect(slider()).toHaveValue('80');
    expect(slider()).toHaveAttribute('aria-valuetext', '1 分 20 秒 / 3 分 20 秒');
    expect(screen.getByText('1:20')).toBeInTheDocument();
    expect(seek).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(seek).toHaveBeenCalledTimes(1);
    expect(seek).toHaveBeenCalledWith(80);
  });

  it.each([
    ['Home', 0],
    ['End', 200],
    ['ArrowLeft', 60],
    ['ArrowDown', 60],
    ['PageUp', 95],
    ['PageDown', 35],
  ])('%s goes to %d s', (key, seconds) => {
    const seek = vi.fn();
    render(<PositionSlider state={state()} engine={{ seek }} />);
    fireEvent.keyDown(slider(), { key });
    act(() => vi.advanceTimersByTime(KEY_SEEK_QUIET_MS));
    expect(seek).toHaveBeenCalledWith(seconds);
  });

  it('keys stay inside the track', () => {
    const seek = vi.fn();
    render(<PositionSlider state={state({ currentTime: 198 })} engine={{ seek }} />);
    fireEvent.keyDown(slider(), { key: 'ArrowRight' });
    fireEvent.keyDown(slider(), { key: 'PageUp' });
    act(() => vi.advanceTimersByTime(KEY_SEEK_QUIET_MS));
    expect(seek).toHaveBeenCalledExactlyOnceWith(200);
  });

  it('keys pressed before the track changed do not seek in the next one', () => {
    const seek = vi.fn();
    const view = render(<PositionSlider state={state()} engine={{ seek }} />);
    fireEvent.keyDown(slider(), { key: 'ArrowRight' });
    view.rerender(<PositionSlider state={state({ currentTrack: makeTrack('b'), currentTime: 0 })} engine={{ seek }} />);
    act(() => vi.advanceTimersByTime(KEY_SEEK_QUIET_MS));
    expect(seek).not.toHaveBeenCalled();
    expect(slider()).toHaveValue('0');
  });

  it('a slider closed right after the keys still seeks where they went', () => {
    const seek = vi.fn();
    const view = render(<PositionSlider state={state()} engine={{ seek }} />);
    fireEvent.keyDown(slider(), { key: 'ArrowLeft' });
    view.unmount();
    expect(seek).toHaveBeenCalledExactlyOnceWith(60);
  });
});

describe('position slider keys pressed faster than renders', () => {
  it('add up from the last press, not from the last render', () => {
    const seek = vi.fn();
    render(<PositionSlider state={state()} engine={{ seek }} />);
    const input = slider();
    // One task, no render in between: as a quickly repeating key can arrive.
    act(() => {
      for (let i = 0; i < 4; i++) input.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }));
    });
    act(() => vi.advanceTimersByTime(KEY_SEEK_QUIET_MS));
    expect(seek).toHaveBeenCalledExactlyOnceWith(85);
  });
});
