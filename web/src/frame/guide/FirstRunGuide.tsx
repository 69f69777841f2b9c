// The first-run guide: darkens the page around the next control to press and names the step.
// The masks stop clicks outside the highlighted area only; the area itself stays open, and the
// page keeps its keyboard order, so the guided control is reachable by pointer and by Tab.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { describeError, isAdmin } from '../../api';
import { useFrameServices, useFrameState } from '../FrameContext';
import { chooseGuideKind, closeGuide, guideStore, openGuide, skipGuide } from './guideStore';
import { GUIDE_STEPS, type GuideKind } from './guideSteps';
import { type Box, highlightArea, PANEL_HEIGHT_BEFORE_MEASURE, panelWidth, placePanel } from './placement';
import './guide.css';

const BROWSER_STEP = 4;

/** The element a step points at: its marker, widened to a surrounding guide scope if any. */
export function findGuideTarget(step: number, kind: GuideKind): Element | null {
  const marker = GUIDE_STEPS[step]?.marker(kind);
  if (!marker) return null;
  const found = (step === BROWSER_STEP ? document.querySelector('.library-browser') : null)
    ?? document.querySelector(`[data-onboarding-target="${marker}"]`);
  return found?.closest('[data-onboarding-scope]') ?? found;
}

/** Asks the server whether the guide is done, once per administrator; closes it for anyone else. */
function useGuideShowing() {
  const { api, notify } = useFrameServices();
  const { user } = useFrameState();
  const admin = isAdmin(user);
  const finishing = useStore(guideStore, (s) => s.finishing);

  useEffect(() => {
    closeGuide();
    if (!admin) return;
    const abort = new AbortController();
    api.onboardingState({ signal: abort.signal }).then(
      ({ completed }) => {
        if (!completed) openGuide();
      },
      () => undefined, // the guide stays closed
    );
    return () => {
      abort.abort();
      closeGuide();
    };
  }, [api, admin, user.id]);

  useEffect(() => {
    if (!finishing) return;
    let live = true;
    api.completeOnboarding().then(
      () => live && closeGuide(),
      (error) => {
        if (!live) return;
        guideStore.setState({ finishing: false });
        notify(`无法保存引导状态：${describeError(error)}`, 'error');
      },
    );
    return () => {
      live = false;
    };
  }, [finishing, api, notify]);
}

/** The highlighted area, looked up again on resizes, scrolls and page changes (once per frame). */
function useHighlight(step: number | null, kind: GuideKind): Box | null {
  const [area, setArea] = useState<Box | null>(null);
  const last = useRef<Element | null>(null);
  useLayoutEffect(() => {
    if (step === null) return;
    let frame = 0;
    const locate = () => {
      frame = 0;
      const el = findGuideTarget(step, kind);
      if (!el) {
        last.current = null;
        setArea(null);
        return;
      }
      if (el !== last.current) {
        last.current = el;
        el.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
      }
      const r = el.getBoundingClientRect();
      const next = highlightArea({ left: r.left, top: r.top, width: r.width, height: r.height });
      setArea((prev) => (prev && prev.left === next.left && prev.top === next.top && prev.width === next.width && prev.height === next.height ? prev : next));
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(locate);
    };
    last.current = null;
    locate();
    window.addEventListener('resize', schedule);
    document.addEventListener('scroll', schedule, true);
    const sizes = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    sizes?.observe(document.documentElement);
    const changes = new MutationObserver(schedule);
    changes.observe(document.body, { childList: true, subtree: true });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', schedule);
      document.removeEventListener('scroll', schedule, true);
      sizes?.disconnect();
      changes.disconnect();
    };
  }, [step, kind]);
  return step === null ? null : area;
}

function useViewport() {
  const [size, setSize] = useState(() => ({ width: window.innerWidth, height: window.innerHeight }));
  useEffect(() => {
    const on = () => setSize({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', on);
    return () => window.removeEventListener('resize', on);
  }, []);
  return size;
}

export function FirstRunGuide() {
  useGuideShowing();
  const { step, kind, finishing } = useStore(guideStore);
  const { features } = useFrameState();
  const { setMode, setSettingsSection } = useFrameServices();
  const area = useHighlight(step, kind);
  const viewport = useViewport();
  const [panelHeight, setPanelHeight] = useState(PANEL_HEIGHT_BEFORE_MEASURE);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const measure = useCallback((el: HTMLDivElement | null) => {
    panelRef.current = el;
  }, []);
  useEffect(() => {
    const el = panelRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ob = new ResizeObserver(() => setPanelHeight(el.offsetHeight || PANEL_HEIGHT_BEFORE_MEASURE));
    ob.observe(el);
    return () => ob.disconnect();
  }, [step]);

  if (step === null) return null;
  const current = GUIDE_STEPS[step]!;
  const width = panelWidth(viewport.width);
  const spot = placePanel(area, { width, height: panelHeight }, viewport);
  const pick = (k: GuideKind) => {
    setMode('settings');
    setSettingsSection('general');
    chooseGuideKind(k);
  };

  return (
    <div className="guide" role="region" aria-label="首次使用引导">
      <Masks area={area} viewport={viewport} />
      {area ? <div className="guide__frame" style={{ left: area.left, top: area.top, width: area.width, height: area.height }} /> : null}
      <div ref={measure} className="guide__panel" role="dialog" aria-modal="false" aria-labelledby="guide-title" aria-describedby="guide-text"
        style={{ left: spot.left, top: spot.top, width }}>
        <p className="guide__count">第 {step + 1} / {GUIDE_STEPS.length} 步</p>
        <h2 className="guide__title" id="guide-title" aria-live="polite">{current.title}</h2>
        <p className="guide__text" id="guide-text">{current.text}</p>
        {step === 1 ? (
          <div className="btn-row guide__kinds">
            {features.music_available ? <button type="button" className="btn btn--primary btn--compact" onClick={() => pick('music')}>音乐</button> : null}
            {features.audiobook_available ? <button type="button" className="btn btn--primary btn--compact" onClick={() => pick('audiobook')}>有声书</button> : null}
          </div>
        ) : null}
        {step !== 1 && !area ? <p className="guide__hint">正在定位下一项操作…</p> : null}
        <button type="button" className="btn btn--ghost btn--compact guide__skip" disabled={finishing} onClick={skipGuide}>跳过引导</button>
      </div>
    </div>
  );
}

/** Four masks around the area (one over everything without it); clicks on them stop there. */
function Masks({ area, viewport }: { area: Box | null; viewport: { width: number; height: number } }) {
  if (!area) return <div className="guide__mask" style={{ inset: 0 }} />;
  const top = Math.max(0, area.top);
  const bottom = Math.min(viewport.height, area.top + area.height);
  const left = Math.max(0, area.left);
  const right = Math.min(viewport.width, area.left + area.width);
  return (
    <>
      <div className="guide__mask" style={{ left: 0, top: 0, width: '100%', height: top }} />
      <div className="guide__mask" style={{ left: 0, top: bottom, width: '100%', bottom: 0 }} />
      <div className="guide__mask" style={{ left: 0, top, width: left, height: Math.max(0, bottom - top) }} />
      <div className="guide__mask" style={{ left: right, top, right: 0, height: Math.max(0, bottom - top) }} />
    </>
  );
}
