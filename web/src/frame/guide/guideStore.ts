// The guide's state, held once per page: screens report their actions here, the overlay shows it.
import { createStore } from 'zustand';
import { type GuideEvent, type GuideKind, guideMove } from './guideSteps';

export interface GuideState {
  /** Current step, or null while the guide is closed. */
  step: number | null;
  kind: GuideKind;
  /** The guide asked the server to record it as done and waits for the answer. */
  finishing: boolean;
}

export const guideStore = createStore<GuideState>()(() => ({ step: null, kind: 'music', finishing: false }));

/** Called by the frame and the library screens when the user really did something. */
export function reportGuideEvent(event: GuideEvent, kind?: GuideKind): void {
  const { step, kind: guideKind, finishing } = guideStore.getState();
  if (finishing) return;
  const move = guideMove(step, guideKind, event, kind);
  if (move === 'advance') guideStore.setState({ step: (step ?? 0) + 1 });
  else if (move === 'finish') guideStore.setState({ finishing: true });
}

export function openGuide(): void {
  guideStore.setState({ step: 0, kind: 'music', finishing: false });
}

export function closeGuide(): void {
  guideStore.setState({ step: null, finishing: false });
}

export function skipGuide(): void {
  if (guideStore.getState().step !== null) guideStore.setState({ finishing: true });
}

export function chooseGuideKind(kind: GuideKind): void {
  guideStore.setState({ kind });
  reportGuideEvent('kind-selected');
}
