import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient, describeError, type DiscoverySettings } from '../../api';
import type { FrameValue } from '../../frame/FrameContext';
import { TestFrame } from '../../frame/testing';
import { DiscoverySettingsCard } from './DiscoverySettingsCard';

const ON: DiscoverySettings = {
  udp_enabled: true,
  ssdp_enabled: false,
  active_probe_port: 20001,
  candidate_ports: [19001, 20001, 20100, 20105, 20110],
  probed_ports: [19001, 20001],
  port_in_use: [19001],
  message: '端口 19001 已被占用',
};
const OFF: DiscoverySettings = { ...ON, udp_enabled: false, active_probe_port: 0, probed_ports: [], port_in_use: [], message: '' };

function setup(api: Partial<Record<keyof ApiClient, unknown>>) {
  const notify = vi.fn();
  const value = { api: api as unknown as ApiClient, notify } as unknown as FrameValue;
  render(
    <TestFrame value={value}>
      <DiscoverySettingsCard />
    </TestFrame>,
  );
  return { notify };
}

const udp = () => screen.getByRole('switch', { name: 'UDP 广播与端口探测' });
const ssdp = () => screen.getByRole('switch', { name: 'SSDP 组播广播 (UPnP 1900)' });

describe('LAN discovery card', () => {
  it('keeps both switches disabled until the settings arrive, then shows the port in use', async () => {
    let answer: (s: DiscoverySettings) => void = () => undefined;
    setup({ getDiscoverySettings: vi.fn(() => new Promise((resolve) => (answer = resolve))) });
    expect(udp()).toBeDisabled();
    expect(udp()).toBeChecked();
    expect(ssdp()).toBeDisabled();
    answer(ON);
    await waitFor(() => expect(udp()).toBeEnabled());
    expect(screen.getByText('20001')).toBeInTheDocument();
    expect(screen.getByText('19001 → 20001 → 20100 → 20105 → 20110')).toBeInTheDocument();
    expect(screen.getByText('19001, 20001')).toBeInTheDocument();
    expect(screen.getByText('端口 19001 已被占用')).toBeInTheDocument();
  });

  it.each([
    ['port 0 reads as not listening and empty lists hide their rows', { ...ON, active_probe_port: 0, probed_ports: [], port_in_use: [], message: '' }, true],
    ['UDP off hides the panel', OFF, false],
  ])('%s', async (_name, settings, panel) => {
    setup({ getDiscoverySettings: vi.fn(async () => settings) });
    await waitFor(() => expect(ssdp()).toBeEnabled());
    expect(screen.queryByText('未监听') !== null).toBe(panel);
    expect(screen.queryByText('候选端口序列：') !== null).toBe(panel);
    expect(screen.queryByText('已探测端口：')).toBeNull();
    expect(screen.queryByText('已占用端口：')).toBeNull();
  });

  it('switching UDP off sends only that flag, stores the answer and says so', async () => {
    const updateDiscoverySettings = vi.fn(async () => OFF);
    const { notify } = setup({ getDiscoverySettings: vi.fn(async () => ON), updateDiscoverySettings });
    await waitFor(() => expect(udp()).toBeEnabled());
    fireEvent.click(udp());
    await waitFor(() => expect(notify).toHaveBeenCalledWith('已关闭 UDP 广播与端口探测', 'success'));
    expect(updateDiscoverySettings).toHaveBeenCalledWith({ udp_enabled: false });
    expect(udp()).not.toBeChecked();
    expect(screen.queryByText('当前运行端口：')).toBeNull();
    expect(ssdp()).toBeEnabled();
  });

  it('a refused change leaves the switch as it was and shows the error', async () => {
    const error = new ApiError('forbidden', { status: 403 });
    const { notify } = setup({ getDiscoverySettings: vi.fn(async () => ON), updateDiscoverySettings: vi.fn(async () => Promise.reject(error)) });
    await waitFor(() => expect(ssdp()).toBeEnabled());
    fireEvent.click(ssdp());
    await waitFor(() => expect(notify).toHaveBeenCalledWith(describeError(error), 'error'));
    expect(ssdp()).not.toBeChecked();
    expect(ssdp()).toBeEnabled();
  });

  it('a failed load offers a retry that brings the switches back', async () => {
    const error = new ApiError('unavailable', { status: 503 });
    const getDiscoverySettings = vi.fn().mockRejectedValueOnce(error).mockRejectedValueOnce(error).mockResolvedValueOnce(ON);
    const { notify } = setup({ getDiscoverySettings });
    await waitFor(() => expect(notify).toHaveBeenCalledWith(describeError(error), 'error'));
    expect(udp()).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    await waitFor(() => expect(notify).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(screen.getByRole('button', { name: '重试' })).toBeEnabled());
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    await waitFor(() => expect(udp()).toBeEnabled());
    expect(getDiscoverySettings).toHaveBeenCalledTimes(3);
    expect(notify).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('button', { name: '重试' })).toBeNull();
  });
});
