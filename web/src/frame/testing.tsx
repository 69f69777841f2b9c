// Test helper: provides the frame's services and state from one (partial) value, with an answer
// cache of its own for the screens under test.
import { QueryClientProvider } from '@tanstack/react-query';
import { type ReactNode, useMemo, useState } from 'react';
import { createStore } from 'zustand';
import { FrameServicesContext, FrameStateContext, type FrameServices, type FrameState, type FrameValue } from './FrameContext';
import { createQueryClient } from './queryClient';
import { DEFAULT_PREFERENCES, INITIAL_FEATURES } from './types';

const STATE_KEYS = ['user', 'libraries', 'preferences', 'resolvedTheme', 'mode', 'musicView', 'audiobookView', 'settingsSection', 'features'] as const;

export function splitFrameValue(value: Partial<FrameValue>): { services: FrameServices; state: FrameState } {
  const state: Record<string, unknown> = {
    libraries: [],
    preferences: DEFAULT_PREFERENCES,
    resolvedTheme: 'dark',
    mode: 'music',
    musicView: 'library',
    audiobookView: 'shelf',
    settingsSection: 'general',
    features: INITIAL_FEATURES,
  };
  const services: Record<string, unknown> = { notify: () => undefined, trackTotal: createStore(() => ({ total: 0 })) };
  for (const [name, v] of Object.entries(value)) {
    if ((STATE_KEYS as readonly string[]).includes(name)) state[name] = v;
    else services[name] = v;
  }
  return { services: services as unknown as FrameServices, state: state as unknown as FrameState };
}

export function TestFrame({ value, children }: { value: Partial<FrameValue>; children: ReactNode }) {
  const [client] = useState(createQueryClient);
  const { services, state } = useMemo(() => splitFrameValue(value), [value]);
  return (
    <QueryClientProvider client={client}>
      <FrameServicesContext.Provider value={services}>
        <FrameStateContext.Provider value={state}>{children}</FrameStateContext.Provider>
      </FrameServicesContext.Provider>
    </QueryClientProvider>
  );
}

/** A fresh answer cache per rendered tree (pass as Testing Library's `wrapper`). */
export function AnswerCache({ children }: { children: ReactNode }) {
  const [client] = useState(createQueryClient);
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}
