import { QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import { createElement, type ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient } from '../../../api';
import { createQueryClient } from '../../../frame/queryClient';
import { afterTrackEdit } from '../invalidate';
import { browse } from '../browseStore';
import { catalogue, fakeApi } from '../testing';
import { type PageRequest, type PageState, useTrackPage } from './useTrackPage';

const base: PageRequest = { libraryId: 'all', query: '', sort: 'title-asc', pageSize: 20, offset: 0, pendingJump: null };

export function withCache() {
  const client = createQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => createElement(QueryClientProvider, { client }, children);
  return { client, wrapper };
}

function setup(api = fakeApi({ tracks: catalogue(60), initials: [], lyricMatches: [] })) {
  const seen: PageState[] = [];
  const { client, wrapper } = withCache();
  const hook = renderHook(
    ({ request }) => {
      const page = useTrackPage(api as unknown as ApiClient, request, true);
      seen.push(page);
      return page;
    },
    { initialProps: { request: base }, wrapper },
  );
  return { api, seen, client, ...hook };
}

beforeEach(() => browse.reset());

describe('useTrackPage', () => {
  it('is busy from the very render that changes the request, keeping the old rows until the answer', async () => {
    const { result, rerender, seen } = setup();
    expect(result.current.loading).toBe(true);
    await waitFor(() => expect(result.current.loading).toBe(false));
    const firstPage = result.current.tracks;
    expect(firstPage[0].id).toBe('t1');

    seen.length = 0;
    rerender({ request: { ...base, offset: 20 } });
    // No render shows the new request as settled with the old rows.
    expect(seen[0]).toMatchObject({ loading: true, loadedOffset: 0 });
    expect(seen[0].tracks).toBe(firstPage);
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current).toMatchObject({ loadedOffset: 20, total: 60, error: null });
    expect(result.current.tracks[0].id).toBe('t21');
  });

  it.each([
    ['succeeds', false],
    ['fails', true],
  ])('hides another library’s rows while the new library loads, and when its request %s', async (_name, fails) => {
    const { api, result, rerender } = setup();
    await waitFor(() => expect(result.current.tracks).toHaveLength(20));
    let release!: () => void;
    api.listTracks.mockImplementationOnce(
      () =>
        new Promise((ok, fail) => {
          release = () => (fails ? fail(new ApiError('库不可用')) : ok({ tracks: catalogue(3, 'm'), total: 3, pagination: 'paged' as const }));
        }),
    );
    rerender({ request: { ...base, libraryId: 'lib-2' } });
    expect(result.current).toMatchObject({ loading: true, tracks: [], total: 0 });
    await act(async () => release());
    await waitFor(() => expect(result.current.loading).toBe(false));
    if (fails) expect(result.current).toMatchObject({ tracks: [], error: '库不可用' });
    else expect(result.current.tracks.map((t) => t.id)).toEqual(['m1', 'm2', 'm3']);
  });

  it('keeps the rows and shows the error when a page of the same library fails', async () => {
    const { api, client, result, rerender } = setup();
    await waitFor(() => expect(result.current.tracks).toHaveLength(20));
    api.listTracks.mockRejectedValueOnce(new ApiError('网络错误'));
    rerender({ request: { ...base, offset: 20 } });
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.error).toBe('网络错误');
    expect(result.current.tracks[0].id).toBe('t1');
    // Asking again (a track edit elsewhere makes the page stale) is busy again and clears the error on success.
    let answer!: () => void;
    const page = api.listTracks.getMockImplementation()!;
    api.listTracks.mockImplementationOnce((p) => new Promise((ok) => (answer = () => ok(page(p)))));
    act(() => void afterTrackEdit(client));
    await waitFor(() => expect(result.current).toMatchObject({ loading: true, error: '网络错误' }));
    await act(async () => answer());
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current).toMatchObject({ error: null, loadedOffset: 20 });
  });

  it.each([
    ['another library', { libraryId: 'lib-2' }],
    ['another search', { query: 'Song t5' }],
  ])('never shows an answer that arrives late for the request before the switch to %s', async (_name, change) => {
    const { api, result, rerender } = setup();
    await waitFor(() => expect(result.current.loading).toBe(false));
    let releaseOld!: () => void;
    api.listTracks.mockImplementationOnce(
      () => new Promise((ok) => (releaseOld = () => ok({ tracks: catalogue(20, 'old'), total: 20, pagination: 'paged' as const }))),
    );
    rerender({ request: { ...base, offset: 20 } });
    await waitFor(() => expect(api.listTracks).toHaveBeenCalledTimes(2));
    rerender({ request: { ...base, ...change } });
    await waitFor(() => expect(result.current.loading).toBe(false));
    const shown = result.current.tracks.map((t) => t.id);
    await act(async () => releaseOld());
    expect(result.current.tracks.map((t) => t.id)).toEqual(shown);
    expect(shown.some((id) => id.startsWith('old'))).toBe(false);
  });

  it('moves an offset past the end to the last page', async () => {
    const setOffset = vi.spyOn(browse, 'setOffset');
    const api = fakeApi({ tracks: catalogue(30), initials: [], lyricMatches: [] });
    renderHook(() => useTrackPage(api as unknown as ApiClient, { ...base, offset: 100 }, true), { wrapper: withCache().wrapper });
    await waitFor(() => expect(setOffset).toHaveBeenCalledWith(20));
  });

  it('settles the page when the user jumps again to the same offset while a jump is being checked', async () => {
    const { api, result, rerender } = setup();
    await waitFor(() => expect(result.current.loading).toBe(false));
    // The jump lands on a page whose first track is not the letter's: the index is asked again.
    let answerIndex!: () => void;
    api.listTrackInitials.mockImplementationOnce(() => new Promise((ok) => (answerIndex = () => ok({ ready: true, initials: [] }))));
    const first = { initial: 'B', count: 5, offset: 20, track_id: 'elsewhere' };
    rerender({ request: { ...base, offset: 20, pendingJump: first } });
    await waitFor(() => expect(api.listTrackInitials).toHaveBeenCalled());
    rerender({ request: { ...base, offset: 20, pendingJump: { ...first } } });
    await act(async () => answerIndex());
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.tracks[0].id).toBe('t21');
  });
});

