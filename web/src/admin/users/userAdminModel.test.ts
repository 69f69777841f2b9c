// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildPermissionMap, formatSize, limitTexts } from './userAdminModel';

describe('users screen helpers', () => {
  it.each([
    [undefined, '0 B'],
    [0, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1.5 * 1024 ** 3, '1.5 GB'],
    [20 * 1024 ** 3, '20.0 GB'],
    [3 * 1024 ** 5, '3072.0 TB'],
  ])('size %s reads %s', (bytes, expected) => {
    expect(formatSize(bytes)).toBe(expected);
  });

  it.each([
    [0, '0 / 5 个用户', '还可以创建 5 个用户。', false],
    [4, '4 / 5 个用户', '还可以创建 1 个用户。', false],
    [5, '5 / 5 个用户', '已达到用户上限，请先删除不再使用的账户。', true],
    [7, '7 / 5 个用户', '已达到用户上限，请先删除不再使用的账户。', true],
  ])('limit with %i users', (n, count, detail, full) => {
    expect(limitTexts(n)).toEqual({ count, detail, full });
  });

  it('keys permissions by library and user across every list', () => {
    const map = buildPermissionMap([[{ library_id: 'a', user_id: 'u1', role: 'view' }], [], [{ library_id: 'b', user_id: 'u1', role: 'manage' }]]);
    expect([...map]).toEqual([['a:u1', 'view'], ['b:u1', 'manage']]);
  });
});
