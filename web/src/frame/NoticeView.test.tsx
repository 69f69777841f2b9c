import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { NoticeView } from './NoticeView';

describe('notice area', () => {
  it('has its live region before the first notice, and places each notice inside it', () => {
    const view = render(<NoticeView notice={null} onClose={vi.fn()} />);
    const region = view.container.querySelector('[aria-live="polite"]');
    expect(region).not.toBeNull();
    expect(region).toBeEmptyDOMElement();

    view.rerender(<NoticeView notice={{ id: 1, tone: 'success', message: '已保存' }} onClose={vi.fn()} />);
    expect(region!.contains(screen.getByRole('status'))).toBe(true);
    expect(screen.getByRole('status')).toHaveTextContent('已保存');

    view.rerender(<NoticeView notice={{ id: 2, tone: 'error', message: '保存失败' }} onClose={vi.fn()} />);
    expect(region!.contains(screen.getByRole('alert'))).toBe(true);
    expect(view.container.querySelector('[aria-live="polite"]')).toBe(region);
  });
});
