import { configure } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderPlayer } from './testing/renderPlayer';

afterEach(() => {
  vi.restoreAllMocks();
  configure({ reactStrictMode: false });
});

/** Counts the listeners of each type that are still added to `target`. */
function liveListeners(target: EventTarget) {
  const live = new Map<string, Set<unknown>>();
  const add = target.addEventListener.bind(target);
  const remove = target.removeEventListener.bind(target);
  vi.spyOn(target, 'addEventListener').mockImplementation((type, listener, options) => {
    if (!live.has(type)) live.set(type, new Set());
    live.get(type)!.add(listener);
    add(type, listener, options);
  });
  vi.spyOn(target, 'removeEventListener').mockImplementation((type, listener, options) => {
    live.get(type)?.delete(listener);
    remove(type, listener, options);
  });
  return (type: string) => live.get(type)?.size ?? 0;
}

describe('MusicPlayerProvider', () => {
  it('leaves no engine listening to the window in strict mode, and none after unmounting', () => {
    const windowListeners = liveListeners(window);
    const documentListeners = liveListeners(document);
    configure({ reactStrictMode: true });
    const view = renderPlayer(null, []);
    // One from the engine, one from the listening delivery.
    expect(windowListeners('pagehide')).toBe(2);
    expect(windowListeners('focus')).toBe(1);
    expect(documentListeners('visibilitychange')).toBe(2);
    view.unmount();
    expect(windowListeners('pagehide')).toBe(0);
    expect(documentListeners('visibilitychange')).toBe(0);
  });
});
