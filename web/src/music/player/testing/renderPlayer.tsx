// Renders player screens inside a minimal signed-in frame, with a scripted server.
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import type { FrameValue } from '../../../frame/FrameContext';
import { TestFrame } from '../../../frame/testing';
import { MusicPlayerProvider } from '../PlayerProvider';
import { fakeApi } from './fakeApi';
import type { Track } from '../track';

export function stubMediaElement() {
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
    this.dispatchEvent(new Event('play'));
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
}

export function renderPlayer(ui: ReactNode, tracks: Track[], frameOverrides: Partial<FrameValue> = {}) {
  const api = fakeApi(tracks);
  const notices: string[] = [];
  const frame = {
    api,
    user: { id: 'u1', username: 'admin' },
    notify: (m: string) => notices.push(m),
    mode: 'music',
    setMode: vi.fn(),
    setMusicView: vi.fn(),
    resolvedTheme: 'dark',
    toggleTheme: vi.fn(),
    ...frameOverrides,
  } as unknown as FrameValue;
  const view = render(
    <TestFrame value={frame}>
      <MusicPlayerProvider>{ui}</MusicPlayerProvider>
    </TestFrame>,
  );
  return { ...view, api, notices, frame };
}
