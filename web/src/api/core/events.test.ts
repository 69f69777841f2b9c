// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../test-support';
import { createApiCore } from './apiCore';
import { subscribeLibraryEvents } from './events';
import { registerTokenProvider } from './mediaToken';

class FakeEventSource extends EventTarget {
  static last: FakeEventSource | null = null;
  static opened: FakeEventSource[] = [];
  closed = false;
  constructor(readonly url: string) {
    super();
    FakeEventSource.last = this;
    FakeEventSource.opened.push(this);
  }
  close() {
    this.closed = true;
  }
}

afterEach(() => vi.unstubAllGlobals());

describe('subscribeLibraryEvents', () => {
  it('opens the signed stream, calls back on library.updated only, and closes', () => {
    vi.stubGlobal('EventSource', FakeEventSource);
    const base = 'http://events.local/app/tunebarn';
    registerTokenProvider(base, () => 'tok');
    const callback = vi.fn();
    const stop = subscribeLibraryEvents(base, callback);
    const source = FakeEventSource.last!;
    expect(source.url).toBe(`${base}/api/v1/library/events?access_token=tok`);
    source.dispatchEvent(new MessageEvent('library.updated', { data: '{"x":1}' }));
    source.dispatchEvent(new MessageEvent('message', { data: 'ignored' }));
    expect(callback).toHaveBeenCalledTimes(1);
    expect(callback).toHaveBeenCalledWith();
    stop();
    expect(source.closed).toBe(true);
    source.dispatchEvent(new MessageEvent('library.updated'));
    expect(callback).toHaveBeenCalledTimes(1);
  });

  it('does nothing where the browser has no event streams', () => {
    vi.stubGlobal('EventSource', undefined);
    const stop = subscribeLibraryEvents('http://none.local', () => undefined);
    expect(() => stop()).not.toThrow();
  });
});

describe('client subscription', () => {
  it('opens the stream with the media token once it is known, and not at all when ended first', async () => {
    vi.stubGlobal('EventSource', FakeEventSource);
    installFakeFetch(() => json({ token: 'media' }));
    const core = createApiCore('http://sub.local/app/tunebarn', { getToken: () => 'session' });
    FakeEventSource.last = null;
    const stopEarly = core.subscribeLibraryEvents(() => undefined);
    stopEarly();
    await core.ensureMediaToken();
    await Promise.resolve();
    expect(FakeEventSource.last).toBeNull();
    const stop = core.subscribeLibraryEvents(() => undefined);
    await vi.waitFor(() => expect(FakeEventSource.last).not.toBeNull());
    expect(new URL(FakeEventSource.last!.url).searchParams.get('access_token')).toBe('media');
    stop();
    expect(FakeEventSource.last!.closed).toBe(true);
  });

  it('screens_listening_at_once_share_one_event_stream', async () => {
    vi.stubGlobal('EventSource', FakeEventSource);
    installFakeFetch(() => json({ token: 'media' }));
    const core = createApiCore('http://shared.local/app/tunebarn', { getToken: () => 'session' });
    FakeEventSource.opened = [];
    const music = vi.fn();
    const books = vi.fn();
    const stopMusic = core.subscribeLibraryEvents(music);
    const stopBooks = core.subscribeLibraryEvents(books);
    await vi.waitFor(() => expect(FakeEventSource.opened).not.toHaveLength(0));
    await core.ensureMediaToken();
    await Promise.resolve();
    expect(FakeEventSource.opened).toHaveLength(1);
    const source = FakeEventSource.opened[0];
    source.dispatchEvent(new MessageEvent('library.updated'));
    expect([music.mock.calls.length, books.mock.calls.length]).toEqual([1, 1]);
    stopBooks();
    expect(source.closed).toBe(false);
    source.dispatchEvent(new MessageEvent('library.updated'));
    expect([music.mock.calls.length, books.mock.calls.length]).toEqual([2, 1]);
    stopMusic();
    expect(source.closed).toBe(true);
  });
});
