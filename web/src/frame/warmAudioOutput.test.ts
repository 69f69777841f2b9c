import { afterEach, describe, expect, it, vi } from 'vitest';
import { warmAudioOutputOnFirstGesture } from './warmAudioOutput';

const opened: { close: ReturnType<typeof vi.fn> }[] = [];
class FakeContext {
  close = vi.fn(async () => undefined);
  constructor() {
    opened.push(this);
  }
}

afterEach(() => {
  opened.length = 0;
  vi.unstubAllGlobals();
});

describe('warmAudioOutputOnFirstGesture', () => {
  it.each(['pointerdown', 'keydown'])('opens and closes one audio context on the first %s only', (first) => {
    vi.stubGlobal('AudioContext', FakeContext);
    const stop = warmAudioOutputOnFirstGesture();
    expect(opened).toHaveLength(0);
    window.dispatchEvent(new Event(first));
    window.dispatchEvent(new Event('pointerdown'));
    document.body.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true }));
    expect(opened).toHaveLength(1);
    expect(opened[0].close).toHaveBeenCalledOnce();
    stop();
  });

  it('does nothing once stopped, and nothing without audio contexts or when one cannot open', () => {
    vi.stubGlobal('AudioContext', FakeContext);
    warmAudioOutputOnFirstGesture()();
    window.dispatchEvent(new Event('pointerdown'));
    expect(opened).toHaveLength(0);

    vi.stubGlobal('AudioContext', undefined);
    const stopNone = warmAudioOutputOnFirstGesture();
    expect(() => window.dispatchEvent(new Event('pointerdown'))).not.toThrow();
    stopNone();

    vi.stubGlobal(
      'AudioContext',
      class {
        constructor() {
          throw new Error('no output device');
        }
      },
    );
    const stopFailing = warmAudioOutputOnFirstGesture();
    expect(() => window.dispatchEvent(new Event('pointerdown'))).not.toThrow();
    stopFailing();
  });
});
