// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseLyrics } from './parse';
import { currentLineIndex, secondsText, simulateWords, tokenWeight, wordState } from './timing';

const pick = (content: string) => parseLyrics(content).map((l) => ({ id: l.id, time: l.time, text: l.text }));

describe('parseLyrics line timing', () => {
  it.each([
    ['[01:02.5]Hello', 62.5],
    ['[01:02.50]Hello', 62.5],
    ['[01:02.500]Hello', 62.5],
    ['[1:02:50]x', 62.5],
    ['[001:00]x', 60],
    ['[00:07]x', 7],
  ])('%s starts at %f s', (content, time) => {
    expect(parseLyrics(content)[0].time).toBeCloseTo(time, 6);
  });

  it.each<[string, string, Array<{ id: string; time?: number; text: string }>]>([
    ['repeated tags', '[00:10.00][00:50.00]Chorus', [{ id: 'timed-0-0', time: 10, text: 'Chorus' }, { id: 'timed-0-1', time: 50, text: 'Chorus' }]],
    ['empty timed line', '[00:10.00]', [{ id: 'timed-0-0', time: 10, text: '♪' }]],
    ['metadata dropped', '[ar:Artist]\n[ti:Song]\n\n[00:01.00]a', [{ id: 'timed-3-0', time: 1, text: 'a' }]],
    ['metadata-like text after a time tag kept', '[00:05.00][ar:x]', [{ id: 'timed-0-0', time: 5, text: '[ar:x]' }]],
    ['untimed text keeps source order', 'b line\r\na line', [{ id: 'plain-0', time: undefined, text: 'b line' }, { id: 'plain-1', time: undefined, text: 'a line' }]],
    ['timed sorted, untimed last', 'intro\n[00:20.00]b\n[00:10.00]a', [
      { id: 'timed-2-0', time: 10, text: 'a' },
      { id: 'timed-1-0', time: 20, text: 'b' },
      { id: 'plain-0', time: undefined, text: 'intro' },
    ]],
    ['equal times keep order', '[00:01.00]x\n[00:01.00]y', [{ id: 'timed-0-0', time: 1, text: 'x' }, { id: 'timed-1-0', time: 1, text: 'y' }]],
    ['offset moves earlier, never below 0', '[offset:-500]\n[00:00.20]a\n[00:02.00]b', [{ id: 'timed-1-0', time: 0, text: 'a' }, { id: 'timed-2-0', time: 1.5, text: 'b' }]],
    ['positive offset, case-insensitive', '[OFFSET:+250]\n[00:01.00]a', [{ id: 'timed-1-0', time: 1.25, text: 'a' }]],
  ])('%s', (_name, content, expected) => {
    expect(pick(content)).toEqual(expected);
  });

  it('returns nothing for empty content', () => {
    expect(parseLyrics('')).toEqual([]);
  });
});

describe('word-timed forms', () => {
  const words = (content: string) => {
    const [line] = parseLyrics(content);
    return {
      id: line.id,
      time: line.time,
      endTime: line.endTime === undefined ? undefined : +line.endTime.toFixed(3),
      text: line.text,
      words: line.words?.map((w) => [w.text, +w.startTime.toFixed(3), +w.endTime.toFixed(3)]),
    };
  };
  it.each([
    ['milliseconds line and words', '[1000,2000](1000,500,0)Hel(1500,500,0)lo', { id: 'yrc-0', time: 1, endTime: 3, text: 'Hello', words: [['Hel', 1, 1.5], ['lo', 1.5, 2]] }],
    ['angle-bracket words', '[00:01.00]<00:01.00>Hel<00:01.40>lo', { id: 'enhanced-0', time: 1, endTime: 1.9, text: 'Hello', words: [['Hel', 1, 1.4], ['lo', 1.4, 1.9]] }],
    ['angle-bracket without a line tag', '<00:02.00>a <00:02.02>b', { id: 'enhanced-0', time: 2, endTime: 2.52, text: 'a b', words: [['a ', 2, 2.05], ['b', 2.02, 2.52]] }],
    ['angle-bracket empty word ends the previous', '<00:01.00>a<00:01.30><00:02.00>b', { id: 'enhanced-0', time: 1, endTime: 2.5, text: 'ab', words: [['a', 1, 1.3], ['b', 2, 2.5]] }],
    ['square-bracket words', '[00:01.00]Hel[00:01.40]lo', { id: 'enhanced-bracket-0', time: 1, endTime: 1.8, text: 'Hello', words: [['Hel', 1, 1.4], ['lo', 1.4, 1.8]] }],
    ['offset applies to word timing', '[offset:1000]\n[1000,2000](1000,500,0)Hi', { id: 'yrc-1', time: 2, endTime: 4, text: 'Hi', words: [['Hi', 2, 2.5]] }],
  ])('%s', (_name, content, expected) => {
    expect(words(content)).toEqual(expected);
  });

  it('a millisecond head without words falls back to plain text', () => {
    expect(pick('[1000,2000]')).toEqual([{ id: 'plain-0', time: undefined, text: '[1000,2000]' }]);
  });
});

describe('translation pairing', () => {
  it('merges a translation at the same time', () => {
    const lines = parseLyrics('[00:10.00]Hello world\n[00:10.00]你好世界\n[00:12.00]Next');
    expect(lines.map((l) => [l.text, l.secondaryText])).toEqual([
      ['Hello world', '你好世界'],
      ['Next', undefined],
    ]);
  });

  it('learns the typical delay of a file', () => {
    const rows: string[] = [];
    for (let i = 0; i < 30; i += 1) {
      const t = 2 * i;
      const stamp = (s: number) => `[${String(Math.floor(s / 60)).padStart(2, '0')}:${(s % 60).toFixed(2).padStart(5, '0')}]`;
      rows.push(`${stamp(t)}Line ${i}`, `${stamp(t + 0.3)}第${i}行`);
    }
    rows.push('[01:10.00]Late pair', '[01:10.60]迟到');
    const lines = parseLyrics(rows.join('\n'));
    expect(lines.filter((l) => l.secondaryText).length).toBe(30);
    expect(lines.find((l) => l.text === 'Late pair')?.secondaryText).toBeUndefined();
    expect(lines.find((l) => l.text === '迟到')).toBeDefined();
  });

  it('does not pair without a typical delay', () => {
    const lines = parseLyrics('[00:10.00]Hello\n[00:10.30]你好');
    expect(lines).toHaveLength(2);
  });

  it('does not pair two lines of the same language', () => {
    expect(parseLyrics('[00:10.00]Hello\n[00:10.00]World')).toHaveLength(2);
  });
});

describe('current line', () => {
  const lines = parseLyrics('intro\n[00:10.00]a\n[00:20.00]b');
  it.each([
    [0, -1],
    [9.91, -1],
    [9.93, 0],
    [15, 0],
    [19.95, 1],
    [100, 1],
  ])('at %f s → %i', (position, index) => {
    expect(currentLineIndex(lines, position)).toBe(index);
  });
});

describe('line time labels', () => {
  it.each([
    ['[offset:-300]\n[00:05.73]x', '5.43'],
    ['[01:02.5]x', '62.5'],
    ['[00:00.00]x', '0'],
    ['[00:01.001]x', '1.001'],
  ])('%j reads %s seconds', (content, label) => {
    expect(secondsText(parseLyrics(content)[0].time!)).toBe(label);
  });
});

describe('simulated word timing', () => {
  it.each([
    ['make', 1],
    ['table', 2],
    ['strength', 1],
    ['beautiful', 3],
    ['rhythm', 1],
    ['爱', 1],
    ['2024', 2.8],
    ['!', 0.35],
  ])('weight of %s is %f', (token, weight) => {
    expect(tokenWeight(token)).toBeCloseTo(weight, 6);
  });

  it.each([
    ['next line 10 s later', 20, 0.9],
    ['next line 0.1 s later', 10.1, 0.2],
    ['no next line', undefined, 0.9],
  ])('two ideographs, %s', (_name, next, span) => {
    const words = simulateWords({ id: 'x', time: 10, text: '你好' }, next);
    expect(words.map((w) => w.text)).toEqual(['你', '好']);
    expect(words[1].endTime - 10).toBeCloseTo(span, 6);
  });

  it('attaches spaces to the following word', () => {
    expect(simulateWords({ id: 'x', time: 0, text: ' la la  la ' }, undefined).map((w) => w.text)).toEqual(['la', ' la', '  la']);
  });

  it('keeps a character outside the basic plane whole', () => {
    expect(simulateWords({ id: 'x', time: 0, text: '爱🎵 a' }, undefined).map((w) => w.text)).toEqual(['爱', '🎵', ' a']);
  });

  it('keeps every word at least 50 ms', () => {
    const words = simulateWords({ id: 'x', time: 0, text: '!!!!!!!!!!' }, 0.2);
    for (const w of words) expect(w.endTime - w.startTime).toBeGreaterThanOrEqual(0.05 - 1e-9);
  });

  it.each([
    [0.9, ''],
    [1, 'singing'],
    [1.49, 'singing'],
    [1.5, 'sung'],
  ])('word 1.0–1.5 at %f is %s', (position, state) => {
    expect(wordState({ text: 'a', startTime: 1, endTime: 1.5 }, position)).toBe(state);
  });
});
