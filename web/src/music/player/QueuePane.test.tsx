import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { QueuePane } from './QueuePane';
import { makeTrack } from './testing/fakeApi';

const many = Array.from({ length: 10_000 }, (_, i) => makeTrack(`t${i}`));
const ids = many.map((t) => t.id);

describe('QueuePane', () => {
  it('renders only the rows in view of a 10,000-entry queue and counts them all', () => {
    render(<QueuePane queue={many} queueIds={ids} queueIndex={0} onPlay={() => {}} />);
    expect(screen.getByText('共 10000 首')).toBeTruthy();
    const rows = screen.getAllByRole('listitem');
    expect(rows.length).toBeLessThan(60);
    expect(rows[0].getAttribute('aria-setsize')).toBe('10000');
  });

  it('moves the focus with the arrow keys, End reaching the last entry, and plays its queue position', () => {
    const onPlay = vi.fn();
    render(<QueuePane queue={many} queueIds={ids} queueIndex={0} onPlay={onPlay} />);
    const first = screen.getAllByRole('button')[0];
    first.focus();
    fireEvent.keyDown(first, { key: 'ArrowDown' });
    expect(document.activeElement?.getAttribute('data-queue-index')).toBe('1');
    fireEvent.keyDown(document.activeElement!, { key: 'End' });
    expect(document.activeElement?.getAttribute('data-queue-index')).toBe('9999');
    fireEvent.click(document.activeElement!);
    expect(onPlay).toHaveBeenCalledWith(9999);
  });
});
