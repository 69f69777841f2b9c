// @vitest-environment node
import { beforeEach, describe, expect, it } from 'vitest';
import { chooseGuideKind, guideStore, openGuide, reportGuideEvent, skipGuide } from './guideStore';
import { type GuideEvent, type GuideKind, guideMove } from './guideSteps';
import { highlightArea, panelWidth, placePanel } from './placement';

const viewport = { width: 1280, height: 800 };
const panel = { width: 340, height: 240 };

describe('panel placement', () => {
  it.each([
    ['near the top: below it', { left: 100, top: 20, width: 200, height: 40 }, { left: 100, top: 20 + 40 + 18 }],
    ['near the bottom: above it', { left: 100, top: 700, width: 200, height: 40 }, { left: 100, top: 700 - 18 - 240 }],
    ['tall on the left edge: to its right', { left: 10, top: 10, width: 300, height: 780 }, { left: 10 + 300 + 18, top: 16 }],
    ['tall on the right edge: to its left', { left: 900, top: 10, width: 370, height: 780 }, { left: 900 - 18 - 340, top: 16 }],
    ['covering the window: the corner', { left: 0, top: 0, width: 1280, height: 800 }, { left: 16, top: 16 }],
    ['right of the window: clamped left', { left: 1200, top: 400, width: 60, height: 40 }, { left: 1280 - 340 - 16, top: 400 - 18 - 240 }],
  ])('%s', (_, area, spot) => {
    expect(placePanel(area, panel, viewport)).toEqual(spot);
  });

  it('stands at the corner without a highlight', () => {
    expect(placePanel(null, panel, viewport)).toEqual({ left: 16, top: 16 });
  });

  it('takes a spot that only touches the area', () => {
    // below would overlap; above ends exactly 18 px over it
    expect(placePanel({ left: 100, top: 256, width: 100, height: 500 }, panel, viewport)).toEqual({ left: 100, top: 16 });
  });

  it('clamps into a window smaller than the panel', () => {
    expect(placePanel({ left: 100, top: 20, width: 50, height: 20 }, panel, { width: 300, height: 200 })).toEqual({ left: 16, top: 16 });
  });

  it.each([[1280, 340], [360, 328], [200, 168]])('a %d px window gives a %d px panel', (w, p) => {
    expect(panelWidth(w)).toBe(p);
  });

  it('grows the element box by 8 px', () => {
    expect(highlightArea({ left: 10, top: 20, width: 30, height: 40 })).toEqual({ left: 2, top: 12, width: 46, height: 56 });
  });
});

describe('step advancement', () => {
  it.each<[number, GuideKind, GuideEvent, GuideKind | undefined, string]>([
    [0, 'music', 'settings-opened', undefined, 'advance'],
    [0, 'music', 'kind-selected', undefined, 'ignore'],
    [1, 'audiobook', 'kind-selected', undefined, 'advance'],
    [2, 'music', 'libraries-opened', 'music', 'advance'],
    [2, 'audiobook', 'libraries-opened', 'music', 'ignore'],
    [3, 'music', 'library-created', 'music', 'advance'],
    [3, 'audiobook', 'library-created', 'music', 'ignore'],
    [3, 'music', 'library-created', undefined, 'ignore'],
    [4, 'music', 'directory-added', 'music', 'advance'],
    [4, 'music', 'library-created', 'music', 'ignore'],
    [5, 'audiobook', 'parallel-saved', 'audiobook', 'advance'],
    [5, 'music', 'scan-started', 'music', 'ignore'],
    [6, 'music', 'scan-started', 'music', 'finish'],
    [6, 'music', 'scan-started', 'audiobook', 'ignore'],
  ])('step %d set up for %s: %s of %s → %s', (step, kind, event, eventKind, move) => {
    expect(guideMove(step, kind, event, eventKind)).toBe(move);
  });

  it('ignores everything while closed', () => {
    expect(guideMove(null, 'music', 'settings-opened')).toBe('ignore');
  });
});

describe('guide store', () => {
  beforeEach(() => guideStore.setState({ step: null, kind: 'music', finishing: false }));

  it('walks every step for the chosen kind and asks to finish on the full scan', () => {
    openGuide();
    reportGuideEvent('settings-opened');
    chooseGuideKind('audiobook');
    reportGuideEvent('libraries-opened', 'audiobook');
    reportGuideEvent('library-created', 'music');
    expect(guideStore.getState().step).toBe(3);
    for (const event of ['library-created', 'directory-added', 'parallel-saved', 'scan-started'] as const) reportGuideEvent(event, 'audiobook');
    expect(guideStore.getState()).toMatchObject({ step: 6, kind: 'audiobook', finishing: true });
  });

  it('skips from any step and then ignores events', () => {
    openGuide();
    skipGuide();
    reportGuideEvent('settings-opened');
    expect(guideStore.getState()).toMatchObject({ step: 0, finishing: true });
  });
});
