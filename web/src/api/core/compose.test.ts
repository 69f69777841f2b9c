// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { mergeOperations } from './compose';

describe('mergeOperations', () => {
  it('joins the operations of every module', () => {
    const ops = mergeOperations({ listTracks: () => 1 }, { listLibraries: () => 2 });
    expect(ops.listTracks() + ops.listLibraries()).toBe(3);
  });

  it('refuses a name that two modules define, at compile time and at run time', () => {
    const first = { listTracks: () => 1, health: () => 'ok' };
    const second = { listTracks: () => 2 };
    // @ts-expect-error `listTracks` is defined by both modules
    expect(() => mergeOperations(first, second)).toThrow('operation "listTracks" is defined by two modules');
  });
});
