import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../api/test-support';
import { App } from './App';
import { type FrameServices, useFrameServices, useFrameState } from './FrameContext';
import { saveToken } from './storage';

// The signed-in shell with two probes in place of the library's overlays: one reads only the
// frame's services, the other its state.
const probe = vi.hoisted(() => ({ servicesRenders: 0, stateRenders: 0, services: null as FrameServices | null }));

vi.mock('../music/library/MusicLibraryOverlays', () => ({
  MusicLibraryOverlays() {
    return (
      <>
        <ServicesProbe />
        <StateProbe />
      </>
    );
  },
}));

vi.mock('../music/player', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../music/player')>()),
  MusicPlayerProvider: ({ children }: { children: ReactNode }) => children,
  MusicPlayerBar: () => null,
  MusicFullPlayer: () => null,
  LyricsDrawer: () => null,
  PlaybackSettingsSection: () => null,
}));

function ServicesProbe() {
  probe.services = useFrameServices();
  probe.servicesRenders += 1;
  return null;
}

function StateProbe() {
  useFrameState();
  probe.stateRenders += 1;
  return null;
}

vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('App', () => {
  it('a notice re-renders the notice area only, not the screens that use the frame', async () => {
    saveToken('session');
    installFakeFetch((call) => {
      const path = new URL(call.url).pathname;
      if (path.endsWith('/auth/setup')) return json({ initialized: true });
      if (path.endsWith('/auth/me')) return json({ id: 'u1', username: 'ann', is_admin: false });
      if (path.endsWith('/healthz')) return json({ status: 'ok', version: '0.2.8' });
      if (path.endsWith('/tracks')) return json({ tracks: [], total: 0 });
      if (path.endsWith('/features/status')) return json({ music_enabled: true, music_available: true, user_music_enabled: true });
      if (path.endsWith('/libraries')) return json({ libraries: [] });
      return json({});
    });
    render(<App />);
    await screen.findByRole('button', { name: '账户与服务状态' });
    // The shell's first reads have answered once the frame's state stops changing.
    let last = -1;
    await waitFor(
      () => {
        const settled = probe.stateRenders === last;
        last = probe.stateRenders;
        expect(settled).toBe(true);
      },
      { interval: 150 },
    );
    const services = probe.services;
    const before = { services: probe.servicesRenders, state: probe.stateRenders };

    act(() => services!.notify('已保存', 'success'));
    expect(await screen.findByText('已保存')).toBeInTheDocument();
    act(() => services!.notify('失败了', 'error'));
    expect(await screen.findByText('失败了')).toBeInTheDocument();

    expect({ services: probe.servicesRenders, state: probe.stateRenders }).toEqual(before);
    expect(probe.services).toBe(services);
  });
});
