import type { ApiCore } from './core/apiCore';
import { apiPath } from './core/url';
import { flag, listOf, obj, optNum, optText, text } from './model/coerce';
import { normalizeUser, type User } from './model/user';

/** A stored permission level; `none` is the screen's word for "no record". */
export type PermissionLevel = 'view' | 'contribute' | 'manage';

/** One user's grant on one library. */
export interface LibraryPermissionRecord {
  library_id: string;
  user_id: string;
  role: string;
}

/** What deleting a user would take with it. */
export interface UserDeletionPreview {
  has_download_library: boolean;
  library_name?: string;
  track_count?: number;
  total_size_bytes?: number;
  active_download_jobs?: number;
}

export type DownloadLibraryAction = 'transfer_to_admin' | 'delete_downloads';

export interface NewUser {
  username: string;
  password: string;
  role: 'member' | 'admin';
}

/** Role and status always go together; at most one module or download flag rides along. */
export type UserUpdate = { role: string; status: string } & (
  | { music_enabled?: never; audiobook_enabled?: never; music_download?: never }
  | { music_enabled: boolean; audiobook_enabled?: never; music_download?: never }
  | { audiobook_enabled: boolean; music_enabled?: never; music_download?: never }
  | { music_download: boolean; music_enabled?: never; audiobook_enabled?: never }
);

export function normalizePermissionRecord(value: unknown): LibraryPermissionRecord {
  const raw = obj(value);
  return { library_id: text(raw.library_id), user_id: text(raw.user_id), role: text(raw.role, 'view') };
}

export function normalizeDeletionPreview(value: unknown): UserDeletionPreview {
  const raw = obj(value);
  const out: UserDeletionPreview = { has_download_library: flag(raw.has_download_library) };
  const name = optText(raw.library_name);
  if (name !== undefined) out.library_name = name;
  for (const key of ['track_count', 'total_size_bytes', 'active_download_jobs'] as const) {
    const n = optNum(raw[key]);
    if (n !== undefined) out[key] = n;
  }
  return out;
}

const userPath = (id: string) => apiPath`/api/v1/admin/users/${id}`;

export function userAdminOps(core: ApiCore) {
  return {
    async listUsers(call: { signal?: AbortSignal } = {}): Promise<User[]> {
      const raw = obj(await core.get('/api/v1/admin/users', { signal: call.signal }));
      return Array.isArray(raw.users) ? raw.users.map(normalizeUser) : [];
    },
    async createUser(user: NewUser): Promise<User> {
      const raw = obj(await core.post('/api/v1/admin/users', { username: user.username, password: user.password, role: user.role }));
      return normalizeUser(raw.user ?? raw);
    },
    async updateUser(id: string, update: UserUpdate): Promise<User> {
      const raw = obj(await core.patch(userPath(id), { ...update }));
      return normalizeUser(raw.user ?? raw);
    },
    async userDeletionPreview(id: string): Promise<UserDeletionPreview> {
      return normalizeDeletionPreview(await core.get(apiPath`/api/v1/admin/users/${id}/deletion-preview`));
    },
    /** Without an action no body is sent. */
    async deleteUser(id: string, action?: DownloadLibraryAction): Promise<void> {
      await core.delete(userPath(id), action ? { download_library_action: action } : undefined);
    },
    async setUserPassword(id: string, password: string): Promise<void> {
      await core.put(apiPath`/api/v1/admin/users/${id}/password`, { password });
    },
    async revokeUserSessions(id: string): Promise<void> {
      await core.post(apiPath`/api/v1/admin/users/${id}/sessions/revoke`);
    },
    async listLibraryPermissions(libraryId: string, call: { signal?: AbortSignal } = {}): Promise<LibraryPermissionRecord[]> {
      const raw = obj(await core.get(apiPath`/api/v1/admin/libraries/${libraryId}/permissions`, { signal: call.signal }));
      return listOf(raw.permissions, normalizePermissionRecord);
    },
    async setLibraryPermission(libraryId: string, userId: string, role: PermissionLevel): Promise<LibraryPermissionRecord> {
      return normalizePermissionRecord(await core.put(apiPath`/api/v1/admin/libraries/${libraryId}/permissions/${userId}`, { role }));
    },
    async deleteLibraryPermission(libraryId: string, userId: string): Promise<void> {
      await core.delete(apiPath`/api/v1/admin/libraries/${libraryId}/permissions/${userId}`);
    },
  };
}
