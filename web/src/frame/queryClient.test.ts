import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useSessionQueryClient } from './queryClient';

describe('useSessionQueryClient', () => {
  it('gives each signed-in user a cache of their own and empties the one of a session that ended', () => {
    const { result, rerender, unmount } = renderHook(({ user }) => useSessionQueryClient(user), { initialProps: { user: 'ann' as string | null } });
    const ann = result.current;
    ann.setQueryData(['libraries'], ['ann’s library']);
    rerender({ user: 'ann' });
    expect(result.current).toBe(ann);

    // Sign-out: the answers of the previous user are gone, and the next one starts empty.
    rerender({ user: null });
    expect(ann.getQueryCache().getAll()).toHaveLength(0);
    rerender({ user: 'bob' });
    const bob = result.current;
    expect(bob).not.toBe(ann);
    expect(bob.getQueryData(['libraries'])).toBeUndefined();

    bob.setQueryData(['libraries'], ['bob’s library']);
    unmount();
    expect(bob.getQueryCache().getAll()).toHaveLength(0);
  });
});
