import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { SwitchRow } from './SwitchRow';

describe('SwitchRow', () => {
  it('is a switch named by its title, described by its explanation, and reports the new state', () => {
    const onChange = vi.fn();
    render(<SwitchRow title="音乐功能" description="启用音乐库。" checked={false} onChange={onChange} />);
    const control = screen.getByRole('switch', { name: '音乐功能' });
    expect(control).toHaveAccessibleDescription('启用音乐库。');
    fireEvent.click(control);
    expect(onChange).toHaveBeenCalledWith(true);
  });

  it.each([
    [{ pending: true, disabled: true }, true, 1],
    [{}, false, 0],
  ])('with %j the switch is disabled: %s, spinners: %i', (props, disabled, spinners) => {
    const { container } = render(<SwitchRow title="t" description="d" checked onChange={() => undefined} {...props} />);
    expect(screen.getByRole('switch')).toHaveProperty('disabled', disabled);
    expect(container.querySelectorAll('.spinner')).toHaveLength(spinners);
  });
});
