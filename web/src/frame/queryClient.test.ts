import { renderHook } from '@testing-library/react';
import { useEffect, useRef } from 'react';
import { describe, expect, it } from 'vitest';
import { useSessionQueryClient } from './queryClient';

describe('useSessionQueryClient', () => {
  it.each([false, true])('gives each signed-in user a cache of their own and empties the one of a session that ended (strict mode: %s)', (strict) => {
    const { result, rerender, unmount } = renderHook(({ user }) => useSessionQueryClient(user), {
      initialProps: { user: 'ann' as string | null },
      reactStrictMode: strict,
    });
    const ann = result.current;
    ann.setQueryData(['libraries'], ['ann’s library']);
    rerender({ user: 'ann' });
    expect(result.current).toBe(ann);
    expect(ann.getQueryData(['libraries'])).toEqual(['ann’s library']);

    // Sign-out: the answers of the previous user are gone, and the next one starts empty.
    rerender({ user: null });
    expect(ann.getQueryCache().getAll()).toHaveLength(0);
    rerender({ user: 'bob' });
    const bob = result.current;
    expect(bob).not.toBe(ann);
    expect(bob.getQueryData(['libraries'])).toBeUndefined();

    bob.setQueryData(['libraries'], ['bob’s library']);
    rerender({ user: 'ann' });
    expect(bob.getQueryCache().getAll()).toHaveLength(0);
    expect(result.current.getQueryData(['libraries'])).toBeUndefined();
    unmount();
  });

  it('strict mode re-running effects: regression, the live session keeps what its screens stored at mount', () => {
    const { result } = renderHook(
      () => {
        const client = useSessionQueryClient('ann');
        // A screen's first answer, stored once (as a cache observer does).
        const stored = useRef(false);
        useEffect(() => {
          if (stored.current) return;
          stored.current = true;
          client.setQueryData(['libraries'], ['ann’s library']);
        }, [client]);
        return client;
      },
      { reactStrictMode: true },
    );
    expect(result.current.getQueryData(['libraries'])).toEqual(['ann’s library']);
  });
});
