import type { ApiCore } from './core/apiCore';
import { flag, obj } from './model/coerce';

export function onboardingOps(core: ApiCore) {
  return {
    /** Whether the server records the first-run guide as done. */
    async onboardingState(call: { signal?: AbortSignal } = {}): Promise<{ completed: boolean }> {
      return { completed: flag(obj(await core.get('/api/v1/admin/onboarding', { signal: call.signal })).completed) };
    },
    async completeOnboarding(): Promise<void> {
      await core.post('/api/v1/admin/onboarding/complete');
    },
  };
}
