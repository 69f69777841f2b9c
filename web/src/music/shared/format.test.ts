// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatBytes, formatDuration, padNumber } from './format';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [Number.POSITIVE_INFINITY, '0 B'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [10 * 1024, '10 KB'],
    [10.6 * 1024, '11 KB'],
    [5 * 1024 ** 2 + 300 * 1024, '5.3 MB'],
    [123 * 1024 ** 3, '123 GB'],
    [2 * 1024 ** 4, '2.0 TB'],
    [4096 * 1024 ** 4, '4096 TB'],
  ])('%s bytes -> %s', (value, expected) => {
    expect(formatBytes(value)).toBe(expected);
  });
});

describe('formatDuration', () => {
  it.each([
    [0, '0:00'],
    [5.9, '0:05'],
    [61, '1:01'],
    [3599, '59:59'],
    [3600, '60:00'],
    [7384, '123:04'],
    [-1, '0:00'],
    [Number.NaN, '0:00'],
    [Number.POSITIVE_INFINITY, '0:00'],
    [undefined, '0:00'],
  ])('%s s -> %s', (value, expected) => {
    expect(formatDuration(value)).toBe(expected);
  });
});

describe('padNumber', () => {
  it.each([
    [1, '01'],
    [12, '12'],
    [123, '123'],
  ])('%s -> %s', (value, expected) => expect(padNumber(value)).toBe(expected));
});
