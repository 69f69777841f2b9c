// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { foldsAfterRemoval, nodeKey, splitKey } from './treeKeys';
import { progressLine } from './progress';

describe('folding expanded folders after a removal', () => {
  it.each([
    ['vol1', 'Music/Pop', true],
    ['vol2', 'Pop', true],
    ['vol1', 'music/POP', true],
    ['vol1', 'Music', false],
    ['vol1', 'Music/Pop/2020', false],
    ['vol1', '', false],
  ])('removing /vol1/Music/Pop folds %s %j: %j', (root, path, folds) => {
    expect(foldsAfterRemoval(nodeKey(root, path), '/vol1/Music/Pop')).toBe(folds);
  });

  // regression: a plain text suffix, without a path boundary, folded unrelated folders
  it.each([
    ['op', '/vol1/Music/Pop'],
    ['K-Pop', '/vol1/Music/Pop'],
    ['usic/Pop', '/vol1/Music/Pop'],
  ])('suffix without a path boundary: %j stays open after removing %s', (path, removed) => {
    expect(foldsAfterRemoval(nodeKey('vol1', path), removed)).toBe(false);
  });

  it('compares Windows separators as slashes', () => {
    expect(foldsAfterRemoval(nodeKey('d', 'Music\\Pop'), 'D:\\Media\\Music\\Pop')).toBe(true);
  });

  it('splits a key back into root and path', () => {
    expect(splitKey(nodeKey('vol1', 'a/b'))).toEqual({ root: 'vol1', path: 'a/b' });
    expect(splitKey(nodeKey('vol1', ''))).toEqual({ root: 'vol1', path: '' });
  });
});

describe('progress lines', () => {
  it.each([
    [{ value: 5, total: 0 }, 'counts', '已处理 5 / 0', 100],
    [{ value: 0, total: 0 }, 'counts', '已处理 0 / 0', 0],
    [{ value: 1, total: 3 }, 'detail', '33%', 33],
    [{ value: 1, total: 3, pending: 2, failed: 1 }, 'detail', '待处理 2 · 失败 1 · 33%', 33],
    [{ value: 1, total: 3, current: '晴天' }, 'detail', '当前：晴天', 33],
  ] as const)('%j shows %s %j', (input, field, text, percent) => {
    const line = progressLine(input);
    expect(line[field]).toBe(text);
    expect(line.percent).toBe(percent);
  });
});
