import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, describeError, type ApiClient, type User } from '../../api';
import type { FrameValue } from '../FrameContext';
import { TestFrame } from '../testing';
import { DEFAULT_PREFERENCES, INITIAL_FEATURES, type MediaFeatures, type UiPreferences } from '../types';
import { GeneralSettingsSection } from './GeneralSettingsSection';

afterEach(cleanup);

interface Api {
  setMediaFeatureSettings: ReturnType<typeof vi.fn>;
  mediaFeatureStatus: ReturnType<typeof vi.fn>;
}

function setup(opts: { role?: string; prefs?: UiPreferences; features?: MediaFeatures; api?: Partial<Api> } = {}) {
  const api: Api = {
    setMediaFeatureSettings: vi.fn(async () => ({})),
    mediaFeatureStatus: vi.fn(async () => INITIAL_FEATURES),
    ...opts.api,
  };
  const notify = vi.fn();
  const setPreferencesSpy = vi.fn();
  const resetSpy = vi.fn();
  const setFeaturesSpy = vi.fn();
  const refreshFeatures = vi.fn();

  function Harness() {
    const [preferences, setPrefs] = useState(opts.prefs ?? DEFAULT_PREFERENCES);
    const [features, setFeats] = useState(opts.features ?? { ...INITIAL_FEATURES, audiobook_available: true });
    const value = {
      api: api as unknown as ApiClient,
      user: { id: 'u1', username: 'alice', role: opts.role ?? 'admin' } as User,
      notify,
      preferences,
      setPreferences: (p: UiPreferences) => {
        setPreferencesSpy(p);
        setPrefs(p);
      },
      resetPreferences: () => {
        resetSpy();
        setPrefs(DEFAULT_PREFERENCES);
      },
      features,
      setFeatures: (f: MediaFeatures) => {
        setFeaturesSpy(f);
        setFeats(f);
      },
      refreshFeatures,
    } as unknown as FrameValue;
    return (
      <TestFrame value={value}>
        <GeneralSettingsSection />
      </TestFrame>
    );
  }

  render(<Harness />);
  return { api, notify, setPreferencesSpy, resetSpy, setFeaturesSpy, refreshFeatures };
}

describe('GeneralSettingsSection preferences', () => {
  it('shows the heading and one row per preference with its current value', () => {
    setup({ prefs: { theme: 'light', density: 'compact', reducedMotion: true, defaultLandingPage: 'report' } });
    expect(screen.getByRole('heading', { name: '通用设置' })).toBeInTheDocument();
    expect(screen.getByText('调整当前浏览器的外观、信息密度、动画和默认打开页面。')).toBeInTheDocument();
    expect(screen.getByLabelText('外观')).toHaveDisplayValue('浅色');
    expect(screen.getByLabelText('信息密度')).toHaveDisplayValue('紧凑');
    expect(screen.getByLabelText('默认打开页面')).toHaveDisplayValue('报告');
    expect(screen.getByLabelText('减少动态效果')).toBeChecked();
    expect(screen.getByText('仅重置当前浏览器的外观、密度、动画和默认页面。')).toBeInTheDocument();
  });

  it.each([
    { label: '外观', option: '跟随系统', field: 'theme', value: 'system', from: 'dark' },
    { label: '外观', option: '深色', field: 'theme', value: 'dark', from: 'light' },
    { label: '外观', option: '浅色', field: 'theme', value: 'light', from: 'system' },
    { label: '信息密度', option: '舒适', field: 'density', value: 'comfortable', from: 'adaptive' },
    { label: '信息密度', option: '紧凑', field: 'density', value: 'compact', from: 'comfortable' },
    { label: '信息密度', option: '兼容显示', field: 'density', value: 'adaptive', from: 'comfortable' },
    { label: '默认打开页面', option: '发现', field: 'defaultLandingPage', value: 'discovery', from: 'library' },
    { label: '默认打开页面', option: '曲目', field: 'defaultLandingPage', value: 'library', from: 'discovery' },
    { label: '默认打开页面', option: '报告', field: 'defaultLandingPage', value: 'report', from: 'discovery' },
  ] as const)('choosing "$option" in "$label" writes the whole record with only $field changed', ({ label, option, field, value, from }) => {
    const prefs = { ...DEFAULT_PREFERENCES, [field]: from } as UiPreferences;
    const { setPreferencesSpy } = setup({ prefs });
    const select = screen.getByLabelText(label);
    const optionValue = screen.getByRole('option', { name: option }) as HTMLOptionElement;
    fireEvent.change(select, { target: { value: optionValue.value } });
    expect(setPreferencesSpy).toHaveBeenCalledWith({ ...prefs, [field]: value });
    expect(select).toHaveDisplayValue(option);
  });

  it('toggles reduced motion on and off', () => {
    const { setPreferencesSpy } = setup();
    const box = screen.getByLabelText('减少动态效果');
    fireEvent.click(box);
    expect(setPreferencesSpy).toHaveBeenLastCalledWith({ ...DEFAULT_PREFERENCES, reducedMotion: true });
    fireEvent.click(box);
    expect(setPreferencesSpy).toHaveBeenLastCalledWith({ ...DEFAULT_PREFERENCES, reducedMotion: false });
  });

  it('"恢复默认" resets all four preferences', () => {
    const { resetSpy } = setup({ prefs: { theme: 'dark', density: 'compact', reducedMotion: true, defaultLandingPage: 'report' } });
    fireEvent.click(screen.getByRole('button', { name: '恢复默认' }));
    expect(resetSpy).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('外观')).toHaveDisplayValue('跟随系统');
    expect(screen.getByLabelText('信息密度')).toHaveDisplayValue('舒适');
    expect(screen.getByLabelText('默认打开页面')).toHaveDisplayValue('发现');
    expect(screen.getByLabelText('减少动态效果')).not.toBeChecked();
  });
});

describe('GeneralSettingsSection media switches', () => {
  it.each([
    { role: 'user', shown: false },
    { role: 'admin', shown: true },
  ])('a $role sees the media card: $shown', ({ role, shown }) => {
    setup({ role });
    expect(screen.queryByText('媒体功能') !== null).toBe(shown);
    expect(screen.queryByRole('switch', { name: '音乐功能' }) !== null).toBe(shown);
  });

  it('shows the switches as last read', () => {
    setup({ features: { ...INITIAL_FEATURES, music_enabled: true, audiobook_enabled: false } });
    expect(screen.getByText('关闭后对应入口、API 和自动扫描会暂停，但不会删除媒体库、权限或播放进度。')).toBeInTheDocument();
    expect(screen.getByRole('switch', { name: '音乐功能' })).toBeChecked();
    expect(screen.getByRole('switch', { name: '有声书功能' })).not.toBeChecked();
  });

  it.each([
    { name: '音乐功能', flag: 'music_enabled', from: true, notice: '音乐功能已关闭' },
    { name: '音乐功能', flag: 'music_enabled', from: false, notice: '音乐功能已启用' },
    { name: '有声书功能', flag: 'audiobook_enabled', from: true, notice: '有声书功能已关闭' },
    { name: '有声书功能', flag: 'audiobook_enabled', from: false, notice: '有声书功能已启用' },
  ] as const)('switching "$name" from $from sends only that flag, re-reads the status and says "$notice"', async ({ name, flag, from, notice }) => {
    const start = { ...INITIAL_FEATURES, [flag]: from };
    const after = { ...start, [flag]: !from, audiobook_available: flag === 'audiobook_enabled' ? !from : false };
    const { api, notify, setFeaturesSpy } = setup({ features: start, api: { mediaFeatureStatus: vi.fn(async () => after) } });
    fireEvent.click(screen.getByRole('switch', { name }));
    await waitFor(() => expect(notify).toHaveBeenCalledWith(notice, 'success'));
    expect(api.setMediaFeatureSettings).toHaveBeenCalledWith({ [flag]: !from });
    expect(api.mediaFeatureStatus).toHaveBeenCalledTimes(1);
    expect(setFeaturesSpy).toHaveBeenCalledWith(after);
    expect(screen.getByRole('switch', { name })).toHaveProperty('checked', !from);
  });

  it('a refused change shows the error and the switch keeps the value read last', async () => {
    const error = new ApiError('forbidden', { status: 403 });
    const { api, notify, setFeaturesSpy } = setup({
      features: { ...INITIAL_FEATURES, music_enabled: true },
      api: { setMediaFeatureSettings: vi.fn(async () => Promise.reject(error)) },
    });
    const sw = screen.getByRole('switch', { name: '音乐功能' });
    fireEvent.click(sw);
    await waitFor(() => expect(notify).toHaveBeenCalledWith(describeError(error), 'error'));
    expect(api.mediaFeatureStatus).not.toHaveBeenCalled();
    expect(setFeaturesSpy).not.toHaveBeenCalled();
    expect(sw).toBeChecked();
    expect(sw).toBeEnabled();
  });

  it('a stored change whose status re-read fails lets the frame read it again', async () => {
    const { notify, refreshFeatures } = setup({
      api: { mediaFeatureStatus: vi.fn(async () => Promise.reject(new ApiError('offline'))) },
    });
    fireEvent.click(screen.getByRole('switch', { name: '有声书功能' }));
    await waitFor(() => expect(notify).toHaveBeenCalledWith('有声书功能已关闭', 'success'));
    expect(refreshFeatures).toHaveBeenCalled();
  });

  it('disables both switches while a change runs', async () => {
    let release: () => void = () => {};
    const { notify } = setup({
      api: { setMediaFeatureSettings: vi.fn(() => new Promise<object>((r) => { release = () => r({}); })) },
    });
    fireEvent.click(screen.getByRole('switch', { name: '音乐功能' }));
    expect(screen.getByRole('switch', { name: '音乐功能' })).toBeDisabled();
    expect(screen.getByRole('switch', { name: '有声书功能' })).toBeDisabled();
    await act(async () => release());
    await waitFor(() => expect(notify).toHaveBeenCalled());
    expect(screen.getByRole('switch', { name: '有声书功能' })).toBeEnabled();
  });
});
