import { compact, listOf, num, obj, optText, pick, text, textList } from './coerce';
import type { LibraryKind } from './library';

export type LibraryPermission = 'view' | 'contribute' | 'manage' | (string & {});

/** A library the user may reach. */
export interface LibraryAccess {
  id: string;
  name: string;
  kind: LibraryKind;
  permission: LibraryPermission;
  track_count: number;
  total_size_bytes: number;
}

/** Capability values the server uses. */
export type UserCapability = 'music_download' | 'audiobook_download' | 'music_disabled' | 'audiobook_disabled' | (string & {});

/** The signed-in account, or one account of the user list. */
export interface User {
  id?: string;
  username: string;
  display_name?: string;
  /** `admin` or `member`. */
  role?: string;
  /** `active` or `disabled`. */
  status?: string;
  capabilities?: UserCapability[];
  libraries?: LibraryAccess[];
  /** The bound fnOS account. */
  fnos_uid?: string;
  must_change_password?: true;
  created_at?: string;
  updated_at?: string;
}

export const DEFAULT_USERNAME = '用户';

export function normalizeLibraryAccess(value: unknown): LibraryAccess {
  const raw = obj(value);
  return {
    id: text(raw.id),
    name: text(raw.name),
    kind: text(raw.kind, 'music'),
    permission: text(raw.permission, 'view'),
    track_count: num(raw.track_count),
    total_size_bytes: num(raw.total_size_bytes),
  };
}

export function normalizeUser(value: unknown): User {
  const raw = obj(value);
  return compact<User>({
    id: optText(pick(raw, 'id', 'user_id', 'userId')),
    username: text(pick(raw, 'username', 'name', 'account'), DEFAULT_USERNAME),
    display_name: optText(pick(raw, 'display_name', 'displayName', 'nickname')),
    role: optText(raw.role),
    status: optText(raw.status),
    capabilities: Array.isArray(raw.capabilities) ? textList(raw.capabilities) : undefined,
    libraries: Array.isArray(raw.libraries)
      ? listOf(raw.libraries, normalizeLibraryAccess, (access) => access.id !== '')
      : undefined,
    fnos_uid: optText(raw.fnos_uid),
    must_change_password: raw.must_change_password === true ? true : undefined,
    created_at: optText(raw.created_at),
    updated_at: optText(raw.updated_at),
  });
}

export function isAdmin(user: Pick<User, 'role'> | null | undefined): boolean {
  return user?.role === 'admin';
}
