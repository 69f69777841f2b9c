import type { ApiCore } from './core/apiCore';
import { obj } from './model/coerce';
import { type Library, normalizeLibraries } from './model/library';

export function libraryListOps(core: ApiCore) {
  return {
    /** Every library the user can see; accepts `{ libraries: [...] }` or a bare array. */
    async listLibraries(call: { signal?: AbortSignal } = {}): Promise<Library[]> {
      const answer = await core.get('/api/v1/libraries', { signal: call.signal });
      return normalizeLibraries(Array.isArray(answer) ? answer : obj(answer).libraries);
    },
  };
}
