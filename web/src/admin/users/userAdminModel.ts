// What the users screen derives from the server's answers: the permission map, the library groups,
// the limit notice and the sizes in the deletion dialog.
import type { ApiClient, Library, LibraryPermissionRecord, PermissionLevel, User } from '../../api';

export const MAX_USERS = 5;

/** The levels a select offers; `none` stands for the absence of a record. */
export type PermissionChoice = PermissionLevel | 'none';

export interface UserAdminData {
  users: User[];
  libraries: Library[];
  /** `${libraryId}:${userId}` → the stored level. */
  permissions: Map<string, string>;
}

export const permissionKey = (libraryId: string, userId: string) => `${libraryId}:${userId}`;

export function buildPermissionMap(lists: LibraryPermissionRecord[][]): Map<string, string> {
  const map = new Map<string, string>();
  for (const records of lists) for (const r of records) map.set(permissionKey(r.library_id, r.user_id), r.role);
  return map;
}

/** Users and libraries at once, then every library's permissions at once; one failure fails it all. */
export async function loadUserAdmin(api: ApiClient, signal?: AbortSignal): Promise<UserAdminData> {
  const [users, libraries] = await Promise.all([api.listUsers({ signal }), api.listLibraries({ signal })]);
  const lists = await Promise.all(libraries.map((l) => api.listLibraryPermissions(l.id, { signal })));
  return { users, libraries, permissions: buildPermissionMap(lists) };
}

export function permissionChoices(kind: string): { value: PermissionChoice; label: string }[] {
  return [
    { value: 'none', label: '无权限' },
    { value: 'view', label: '查看与播放' },
    { value: 'contribute', label: '查看并编辑元数据' },
    { value: 'manage', label: kind === 'audiobook' ? '有声书库管理' : '音乐库管理' },
  ];
}

export interface LibraryGroup {
  kind: 'music' | 'audiobook';
  title: string;
  hint: string;
  unit: string;
  libraries: Library[];
}

/** Music first, then audiobooks; a library without a kind counts as music; empty groups are left out. */
export function libraryGroups(libraries: Library[]): LibraryGroup[] {
  const groups: LibraryGroup[] = [
    { kind: 'music', title: '音乐库权限', hint: '控制歌曲浏览、播放和音乐库管理', unit: '首', libraries: libraries.filter((l) => l.kind !== 'audiobook') },
    { kind: 'audiobook', title: '有声书库权限', hint: '控制书架、收听、元数据和书库管理', unit: '个章节音频', libraries: libraries.filter((l) => l.kind === 'audiobook') },
  ];
  return groups.filter((g) => g.libraries.length > 0);
}

export function limitTexts(count: number): { count: string; detail: string; full: boolean } {
  const full = count >= MAX_USERS;
  return {
    count: `${count} / ${MAX_USERS} 个用户`,
    detail: full ? '已达到用户上限，请先删除不再使用的账户。' : `还可以创建 ${MAX_USERS - count} 个用户。`,
    full,
  };
}

const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** Whole bytes; one decimal in every larger unit, up to TB. */
export function formatSize(bytes: number | undefined): string {
  if (bytes === undefined || !Number.isFinite(bytes) || bytes <= 0) return '0 B';
  let unit = 0;
  while (unit < UNITS.length - 1 && bytes >= 1024 ** (unit + 1)) unit += 1;
  const value = bytes / 1024 ** unit;
  return `${unit === 0 ? Math.round(value).toString() : value.toFixed(1)} ${UNITS[unit]}`;
}

export const hasCapability = (user: User, capability: string) => (user.capabilities ?? []).includes(capability);
