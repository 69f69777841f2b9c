import { beforeEach, describe, expect, it } from 'vitest';
import { loadPlayMode, savePlayMode } from './playModes';
import { loadQueue, parseResumePoint, parseStoredQueue, saveQueue } from './queueStorage';
import { DEFAULT_TRANSCODING, saveTranscodingSettings, TRANSCODING_EVENT } from './transcoding';

beforeEach(() => localStorage.clear());

describe('reading the stored queue', () => {
  it.each<[string, unknown, string[], number]>([
    ['not an object', 'abc', [], -1],
    ['an array', [['a'], 0], [], -1],
    ['null', null, [], -1],
    ['duplicates and non-strings dropped', { trackIds: ['a', 3, 'a', null, 'b'], currentIndex: 1 }, ['a', 'b'], 1],
    ['index past the end', { trackIds: ['a', 'b'], currentIndex: 2 }, ['a', 'b'], -1],
    ['fractional index', { trackIds: ['a', 'b'], currentIndex: 0.5 }, ['a', 'b'], -1],
    ['index as text', { trackIds: ['a', 'b'], currentIndex: '1' }, ['a', 'b'], -1],
    ['ids not a list', { trackIds: 'a', currentIndex: 0 }, [], -1],
  ])('%s', (_name, stored, ids, index) => {
    expect(parseStoredQueue(stored)).toEqual({ trackIds: ids, currentIndex: index });
  });

  it('writes −1 for an index outside the list', () => {
    saveQueue(['a'], 4);
    expect(JSON.parse(localStorage.getItem('tunebarn.queue')!)).toEqual({ trackIds: ['a'], currentIndex: -1 });
  });
});

describe('reading the resume point', () => {
  it.each<[string, unknown, ReturnType<typeof parseResumePoint>]>([
    ['a valid point', { trackId: 't', position: 12.5 }, { trackId: 't', position: 12.5 }],
    ['position 0', { trackId: 't', position: 0 }, { trackId: 't', position: 0 }],
    ['negative position', { trackId: 't', position: -1 }, null],
    ['position as text', { trackId: 't', position: '12' }, null],
    ['numeric track id', { trackId: 7, position: 1 }, null],
    ['not an object', 'x', null],
  ])('%s', (_name, stored, expected) => {
    expect(parseResumePoint(stored)).toEqual(expected);
  });
});

describe('earlier release keys', () => {
  it.each<[string, string | null, string, string | null]>([
    ['copied when the new key is absent', null, 'shuffle', 'shuffle'],
    ['dropped when the new key exists', 'order', 'shuffle', 'order'],
  ])('play mode %s', (_name, current, legacy, expected) => {
    if (current !== null) localStorage.setItem('tunebarn.play-mode', current);
    localStorage.setItem('oakreel.play-mode', legacy);
    expect(loadPlayMode()).toBe(expected);
    expect(localStorage.getItem('oakreel.play-mode')).toBeNull();
    expect(localStorage.getItem('tunebarn.play-mode')).toBe(expected);
  });

  it('moves the legacy queue before a write too', () => {
    localStorage.setItem('oakreel.queue', JSON.stringify({ trackIds: ['x'], currentIndex: 0 }));
    saveQueue(['a', 'b'], 1);
    expect(localStorage.getItem('oakreel.queue')).toBeNull();
    expect(loadQueue()).toEqual({ trackIds: ['a', 'b'], currentIndex: 1 });
    savePlayMode('order');
    expect(localStorage.getItem('tunebarn.play-mode')).toBe('order');
  });
});

describe('saving transcoding preferences', () => {
  it('writes the whole record and announces it', () => {
    const seen: unknown[] = [];
    const listener = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener(TRANSCODING_EVENT, listener);
    saveTranscodingSettings({ ...DEFAULT_TRANSCODING, wanStrategy: 'transcode', bitrate: '999k' });
    window.removeEventListener(TRANSCODING_EVENT, listener);
    const record = { ...DEFAULT_TRANSCODING, wanStrategy: 'transcode' };
    expect(JSON.parse(localStorage.getItem('tunebarn.transcoding-settings.v1')!)).toEqual(record);
    expect(seen).toEqual([record]);
  });
});
