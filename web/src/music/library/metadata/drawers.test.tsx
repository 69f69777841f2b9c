import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient, normalizeScrapeCandidate } from '../../../api';
import { AnswerCache } from '../../../frame/testing';
import { makeTrack } from '../testing';
import { EditTrackDrawer } from './EditTrackDrawer';
import { ScrapeDrawer } from './ScrapeDrawer';

afterEach(cleanup);
// jsdom renders are slow on a shared machine; this is a limit, not a measurement.
vi.setConfig({ testTimeout: 20_000 });

const track = makeTrack('t1', { title: 'Old', artist: 'A', album: 'B' });
const candidates = (n: number) =>
  Array.from({ length: n }, (_, i) => normalizeScrapeCandidate({ id: `c${i}`, provider: 'mb', confidence: 87, metadata: { title: `New ${i}`, year: 2001 } }, track));

function scrape(api: Partial<Record<'searchScrape' | 'applyScrape', ReturnType<typeof vi.fn>>>) {
  const onApplied = vi.fn();
  const onClose = vi.fn();
  render(<ScrapeDrawer api={api as unknown as ApiClient} track={track} onApplied={onApplied} onClose={onClose} />, { wrapper: AnswerCache });
  return { onApplied, onClose };
}

describe('ScrapeDrawer', () => {
  it('searches with the track tags at once and shows candidates with their changes selected', async () => {
    const searchScrape = vi.fn(async () => ({ track_id: 't1', candidates: candidates(2) }));
    scrape({ searchScrape });
    expect(await screen.findByText('2 个候选结果')).toBeInTheDocument();
    expect(searchScrape).toHaveBeenCalledWith(track, { title: 'Old', artist: 'A', album: 'B', limit: undefined, signal: expect.any(AbortSignal) });
    const card = screen.getByRole('article', { name: '候选 01：New 0' });
    expect(within(card).getByText('87%')).toBeInTheDocument();
    expect(within(card).getByRole('checkbox', { name: '选择年份' })).toBeChecked();
    expect(within(card).getByText('2 个字段将被更新')).toBeInTheDocument();
  });

  it('asks ten more candidates than are shown, then ten more than asked', async () => {
    const searchScrape = vi.fn(async () => ({ track_id: 't1', candidates: candidates(2) }));
    scrape({ searchScrape });
    fireEvent.click(await screen.findByRole('button', { name: '请求更多候选' }));
    await waitFor(() => expect(searchScrape).toHaveBeenLastCalledWith(track, expect.objectContaining({ limit: 12 })));
    fireEvent.click(await screen.findByRole('button', { name: '请求更多候选' }));
    await waitFor(() => expect(searchScrape).toHaveBeenLastCalledWith(track, expect.objectContaining({ limit: 22 })));
  });

  it('applies the selection and reports the provider and field count', async () => {
    const searchScrape = vi.fn(async () => ({ track_id: 't1', candidates: candidates(1) }));
    const applyScrape = vi.fn(async () => ({ track, provider: 'mb', applied_fields: ['title', 'year'], applied_at: '' }));
    const { onApplied } = scrape({ searchScrape, applyScrape });
    const card = await screen.findByRole('article');
    fireEvent.click(within(card).getByRole('button', { name: '应用候选' }));
    await waitFor(() => expect(onApplied).toHaveBeenCalledWith('已从 mb 应用 2 个字段'));
    expect(applyScrape).toHaveBeenCalledWith('t1', expect.objectContaining({ id: 'c0' }), ['title', 'year']);
  });

  it('never sends a field the candidate has no value for, though an unchanged candidate selects all ten', async () => {
    const same = normalizeScrapeCandidate({ id: 's', provider: 'mb', confidence: 0.9, metadata: { title: 'Old', artist: 'A' } }, track);
    const searchScrape = vi.fn(async () => ({ track_id: 't1', candidates: [same] }));
    const applyScrape = vi.fn(async () => ({ track, provider: 'mb', applied_fields: ['title', 'artist'], applied_at: '' }));
    scrape({ searchScrape, applyScrape });
    const card = await screen.findByRole('article');
    expect(within(card).getByText('候选与当前元数据一致')).toBeInTheDocument();
    fireEvent.click(within(card).getByRole('button', { name: '应用候选' }));
    await waitFor(() => expect(applyScrape).toHaveBeenCalledWith('t1', expect.objectContaining({ id: 's' }), ['title', 'artist']));
  });

  it.each([
    [404, true],
    [405, true],
    [500, false],
  ])('a search failing with %d shows the error, endpoint hint: %s', async (status, hint) => {
    const searchScrape = vi.fn(async () => {
      throw new ApiError('broken', { status });
    });
    scrape({ searchScrape });
    expect(await screen.findByText('无法获取刮削候选')).toBeInTheDocument();
    expect(screen.queryByText('POST /api/v1/tracks/t1/scrape/search') !== null).toBe(hint);
    expect(screen.getByRole('button', { name: '重试搜索' })).toBeInTheDocument();
  });

  it('closes on the close button and the backdrop', async () => {
    const { onClose } = scrape({ searchScrape: vi.fn(async () => ({ track_id: 't1', candidates: [] })) });
    await screen.findByText('没有找到合适候选');
    fireEvent.click(screen.getByRole('button', { name: '关闭刮削面板' }));
    fireEvent.click(document.querySelector('.drawer-backdrop')!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('EditTrackDrawer', () => {
  it('sends the form without an emptied year and closes on success', async () => {
    const updateTrackMetadata = vi.fn(async () => ({}));
    const onSaved = vi.fn();
    render(
      <EditTrackDrawer
        api={{ updateTrackMetadata } as unknown as ApiClient}
        track={{ ...track, year: 1999, genres: ['Rock', 'Pop'] }}
        onSaved={onSaved}
        onClose={vi.fn()}
      />,
    );
    fireEvent.change(screen.getByLabelText('年份'), { target: { value: '' } });
    fireEvent.change(screen.getByLabelText('曲序'), { target: { value: '7' } });
    fireEvent.click(screen.getByRole('button', { name: '保存信息' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(updateTrackMetadata).toHaveBeenCalledWith('t1', {
      title: 'Old',
      artist: 'A',
      album: 'B',
      album_artist: '',
      genre: 'Rock, Pop',
      artwork_url: '',
      track_number: 7,
    });
  });

  it('stays open with the values kept when saving fails', async () => {
    const updateTrackMetadata = vi.fn(async () => {
      throw new ApiError('denied', { status: 403 });
    });
    const onSaved = vi.fn();
    render(<EditTrackDrawer api={{ updateTrackMetadata } as unknown as ApiClient} track={track} onSaved={onSaved} onClose={vi.fn()} />);
    fireEvent.change(screen.getByLabelText('标题'), { target: { value: 'Fixed' } });
    fireEvent.click(screen.getByRole('button', { name: '保存信息' }));
    await waitFor(() => expect(screen.getByRole('button', { name: '保存信息' })).toBeEnabled());
    expect(screen.getByRole('alert')).toHaveTextContent('服务器拒绝了请求，请重新登录');
    expect(onSaved).not.toHaveBeenCalled();
    expect(screen.getByLabelText('标题')).toHaveValue('Fixed');
  });
});
