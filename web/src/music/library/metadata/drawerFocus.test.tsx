import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ApiClient } from '../../../api';
import { AnswerCache } from '../../../frame/testing';
import { makeTrack } from '../testing';
import { EditTrackDrawer } from './EditTrackDrawer';
import { ScrapeDrawer } from './ScrapeDrawer';

afterEach(() => vi.restoreAllMocks());
vi.setConfig({ testTimeout: 20_000 });

const track = makeTrack('t1', { title: 'Old', artist: 'A', album: 'B' });
const api = {
  searchScrape: vi.fn(async () => ({ track_id: 't1', candidates: [] })),
  updateTrackMetadata: vi.fn(async () => ({})),
} as unknown as ApiClient;

describe('scrape and edit drawers as overlays', () => {
  it.each([
    ['scrape drawer', '匹配元数据', '关闭刮削面板'],
    ['edit drawer', '编辑歌曲信息', '关闭'],
  ])('the %s takes the focus and is a modal dialog named by its title', (_name, title, close) => {
    const onClose = vi.fn();
    render(
      title === '匹配元数据' ? (
        <ScrapeDrawer api={api} track={track} onApplied={vi.fn()} onClose={onClose} />
      ) : (
        <EditTrackDrawer api={api} track={track} onSaved={vi.fn()} onClose={onClose} />
      ),
      { wrapper: AnswerCache },
    );
    expect(screen.getByRole('button', { name: close })).toHaveFocus();
    const dialog = screen.getByRole('dialog', { name: title });
    expect(dialog.tagName).toBe('DIALOG');
    expect(dialog).toHaveAttribute('open');
  });

  it('one Escape closes two drawers: regression, only the top-most closes', () => {
    const closeScrape = vi.fn();
    const closeEdit = vi.fn();
    const closeBeneath = vi.fn();
    // The full player listens on the window for its own Escape.
    const onWindowKey = (e: KeyboardEvent) => e.key === 'Escape' && !e.defaultPrevented && closeBeneath();
    window.addEventListener('keydown', onWindowKey);
    render(
      <>
        <ScrapeDrawer api={api} track={track} onApplied={vi.fn()} onClose={closeScrape} />
        <EditTrackDrawer api={api} track={track} onSaved={vi.fn()} onClose={closeEdit} />
      </>,
      { wrapper: AnswerCache },
    );
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    window.removeEventListener('keydown', onWindowKey);
    expect(closeEdit).toHaveBeenCalledTimes(1);
    expect(closeScrape).not.toHaveBeenCalled();
    expect(closeBeneath).not.toHaveBeenCalled();
  });
});
