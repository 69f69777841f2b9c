import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Icon, ICON_NAMES } from './Icon';

afterEach(() => cleanup());

const NAMES = [
  'github', 'download', 'library', 'discover', 'report', 'manage', 'store', 'folder', 'sun', 'moon', 'settings',
  'play', 'pause', 'previous', 'next', 'search', 'refresh', 'lyrics', 'wand', 'volume', 'volumeOff', 'close',
  'server', 'check', 'alert', 'music', 'chevron', 'arrowLeft', 'heart', 'heartFilled', 'more', 'queue', 'order',
  'listLoop', 'singleLoop', 'shuffle', 'playlist', 'album', 'artist', 'plus', 'bookmark', 'trash', 'speaker', 'sliders',
];

describe('icons', () => {
  it('holds exactly the named set', () => {
    expect([...ICON_NAMES].sort()).toEqual([...NAMES].sort());
  });

  it.each(NAMES)('%s is a 24-unit line drawing in the text colour', (name) => {
    const { container } = render(<Icon name={name as (typeof ICON_NAMES)[number]} />);
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('width')).toBe('20');
    expect(svg.getAttribute('stroke')).toBe('currentColor');
    expect(svg.getAttribute('stroke-width')).toBe('1.8');
    expect(svg.getAttribute('stroke-linecap')).toBe('round');
    expect(svg.getAttribute('stroke-linejoin')).toBe('round');
    expect(svg.children.length).toBeGreaterThan(0);
  });
});
