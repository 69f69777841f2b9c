import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NoticeView } from './NoticeView';
import { useNotices } from './useNotices';

function Harness() {
  const { notice, notify, dismiss } = useNotices();
  return (
    <>
      <button onClick={() => notify('第一条')}>one</button>
      <button onClick={() => notify('第二条', 'error')}>two</button>
      <NoticeView notice={notice} onClose={dismiss} />
    </>
  );
}

describe('notices', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('disappears 4500 ms after it was shown', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('one'));
    expect(screen.getByRole('status')).toHaveTextContent('第一条');
    act(() => vi.advanceTimersByTime(4499));
    expect(screen.getByText('第一条')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByText('第一条')).toBeNull();
  });

  it('a newer notice replaces the old one and keeps its own 4500 ms', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('one'));
    act(() => vi.advanceTimersByTime(3000));
    fireEvent.click(screen.getByText('two'));
    expect(screen.queryByText('第一条')).toBeNull();
    expect(screen.getByRole('alert')).toHaveTextContent('第二条');
    act(() => vi.advanceTimersByTime(4000));
    expect(screen.getByText('第二条')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByText('第二条')).toBeNull();
  });

  it('closes on its close button', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('one'));
    fireEvent.click(screen.getByRole('button', { name: '关闭提示' }));
    expect(screen.queryByText('第一条')).toBeNull();
  });
});
