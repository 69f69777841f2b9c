// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { compact, flag, num, obj, optNum, optText, pick, text, textList } from './coerce';

describe('coercion rules', () => {
  it.each([
    ['abc', 'x', 'abc'],
    ['', 'x', ''],
    [5, 'x', 'x'],
    [null, 'x', 'x'],
    [undefined, '', ''],
    [['a'], 'x', 'x'],
  ])('text(%j, %j) → %j', (value, fallback, expected) => {
    expect(text(value, fallback)).toBe(expected);
  });

  it.each([
    [' Artist ', ' Artist '],
    ['   ', undefined],
    ['', undefined],
    [7, undefined],
    [null, undefined],
  ])('optText(%j) → %j', (value, expected) => {
    expect(optText(value)).toBe(expected);
  });

  it.each([
    [42, 42],
    [-1.5, -1.5],
    ['1024', 1024],
    ['  12.5  ', 12.5],
    ['-3e2', -300],
    ['+.5', 0.5],
    ['0x1F', 31],
    ['0o17', 15],
    ['0b101', 5],
    ['', 0],
    ['   ', 0],
    ['abc', 9],
    ['12px', 9],
    ['1_000', 9],
    ['Infinity', 9],
    ['1e400', 9],
    [Number.NaN, 9],
    [Number.POSITIVE_INFINITY, 9],
    [true, 9],
    [null, 9],
    [[3], 9],
  ])('num(%j, 9) → %j', (value, expected) => {
    expect(num(value, 9)).toBe(expected);
  });

  it.each([
    ['7', 7],
    ['', 0],
    ['x', undefined],
    [undefined, undefined],
  ])('optNum(%j) → %j', (value, expected) => {
    expect(optNum(value)).toBe(expected);
  });

  it.each([
    [true, false, true],
    [false, true, false],
    ['true', false, false],
    [1, true, true],
    [null, false, false],
  ])('flag(%j, %j) → %j', (value, fallback, expected) => {
    expect(flag(value, fallback)).toBe(expected);
  });

  it.each([
    [[' rock ', 'Rock', 'rock', '', '  ', 5, null, 'jazz'], ['rock', 'Rock', 'jazz']],
    ['rock', []],
    [null, []],
    [{ 0: 'a' }, []],
  ])('textList(%j) → %j', (value, expected) => {
    expect(textList(value)).toEqual(expected);
  });

  it.each([
    [{ a: 1 }, { a: 1 }],
    [[1], [1]],
    [null, {}],
    ['x', {}],
    [3, {}],
  ])('obj(%j) → %j', (value, expected) => {
    expect(obj(value)).toEqual(expected);
  });

  it('pick takes the first name present with a non-null value, even a bad one', () => {
    expect(pick({ a: null, b: 'x', c: 'y' }, 'a', 'b', 'c')).toBe('x');
    expect(pick({ a: 'oops', b: 5 }, 'a', 'b')).toBe('oops');
    expect(pick({}, 'a')).toBeUndefined();
  });

  it('compact drops undefined fields only', () => {
    expect(compact({ a: undefined, b: null, c: 0, d: '' })).toEqual({ b: null, c: 0, d: '' });
    expect('a' in compact({ a: undefined })).toBe(false);
  });
});
