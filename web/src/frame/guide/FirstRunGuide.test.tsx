import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ApiClient, User } from '../../api';
import { TestFrame } from '../testing';
import { INITIAL_FEATURES } from '../types';
import { FirstRunGuide } from './FirstRunGuide';
import { guideStore, reportGuideEvent } from './guideStore';

const user = (role: string) => ({ id: `u-${role}`, username: role, role }) as unknown as User;

function renderGuide(role: string, extra: { audiobook?: boolean; complete?: () => Promise<void> } = {}) {
  const api = {
    onboardingState: vi.fn(async () => ({ completed: false })),
    completeOnboarding: vi.fn(extra.complete ?? (async () => undefined)),
  } as unknown as ApiClient;
  const notify = vi.fn();
  const setMode = vi.fn();
  const setSettingsSection = vi.fn();
  render(
    <TestFrame value={{ api, notify, setMode, setSettingsSection, user: user(role), features: { ...INITIAL_FEATURES, audiobook_available: extra.audiobook ?? true } }}>
      <FirstRunGuide />
    </TestFrame>,
  );
  return { api, notify, setMode, setSettingsSection };
}

afterEach(() => guideStore.setState({ step: null, kind: 'music', finishing: false }));

describe('first-run guide', () => {
  it('never shows for a member, nor asks the server', async () => {
    const { api } = renderGuide('member');
    await act(async () => undefined);
    expect(screen.queryByRole('region', { name: '首次使用引导' })).toBeNull();
    expect(api.onboardingState).not.toHaveBeenCalled();
  });

  it('darkens the whole window with the hint at the corner while the control is not on screen', async () => {
    renderGuide('admin');
    const region = await screen.findByRole('region', { name: '首次使用引导' });
    expect(screen.getByText('正在定位下一项操作…')).toBeInTheDocument();
    expect(region.querySelectorAll('.guide__mask')).toHaveLength(1);
    expect(screen.getByRole('dialog')).toHaveStyle({ left: '16px', top: '16px' });
  });

  it('offers only music when audiobooks are unavailable, and choosing it opens the general settings', async () => {
    const { setMode, setSettingsSection } = renderGuide('admin', { audiobook: false });
    await screen.findByText('第 1 / 7 步');
    act(() => reportGuideEvent('settings-opened'));
    expect(screen.getByText('选择媒体类型')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '有声书' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: '音乐' }));
    expect(setMode).toHaveBeenCalledWith('settings');
    expect(setSettingsSection).toHaveBeenCalledWith('general');
    expect(screen.getByText('第 3 / 7 步')).toBeInTheDocument();
  });

  it('stays on its step with a notice when the server does not record it as done', async () => {
    const { notify } = renderGuide('admin', { complete: async () => { throw new Error('boom'); } });
    await userEvent.click(await screen.findByRole('button', { name: '跳过引导' }));
    await waitFor(() => expect(notify).toHaveBeenCalledWith(expect.stringMatching(/^无法保存引导状态：/), 'error'));
    expect(screen.getByText('第 1 / 7 步')).toBeInTheDocument();
  });
});
