import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ApiClient } from '../../api';
import type { FrameValue } from '../../frame/FrameContext';
import { TestFrame } from '../../frame/testing';
import { AboutSettings } from './AboutSettings';

let saved: Blob[] = [];
beforeEach(() => {
  saved = [];
  vi.stubGlobal('URL', Object.assign(URL, {
    createObjectURL: vi.fn((blob: Blob) => {
      saved.push(blob);
      return 'blob:test';
    }),
    revokeObjectURL: vi.fn(),
  }));
});
afterEach(() => vi.unstubAllGlobals());

function renderAbout(exportSystemLogs: () => Promise<string>) {
  const value = { api: { exportSystemLogs } as unknown as ApiClient } as unknown as FrameValue;
  render(
    <TestFrame value={value}>
      <AboutSettings />
    </TestFrame>,
  );
}

describe('about screen', () => {
  it('exports the header followed by the server log as one download', async () => {
    const exportSystemLogs = vi.fn(async () => 'server line\n');
    renderAbout(exportSystemLogs);
    fireEvent.click(screen.getByRole('button', { name: '导出最近1小时日志' }));
    expect(await screen.findByText('日志已导出到下载文件。')).toBeInTheDocument();
    expect(exportSystemLogs).toHaveBeenCalledWith(1);
    const text = await saved[0].text();
    expect(text.split('\n').slice(0, 2)).toEqual(['='.repeat(80), 'Tunebarn 诊断日志 (Tunebarn Diagnostic Log)']);
    expect(text.endsWith('='.repeat(80) + '\n\nserver line\n')).toBe(true);
  });

  it.each([
    ['an API error shows its message', () => Promise.reject(new ApiError('导出日志请求超时，请稍后重试')), '导出日志请求超时，请稍后重试'],
    ['anything else shows the general message', () => Promise.reject('nope'), '导出日志失败，请稍后重试'],
  ])('%s', async (_name, answer, message) => {
    renderAbout(answer);
    fireEvent.click(screen.getByRole('button', { name: '导出最近1小时日志' }));
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '导出最近1小时日志' })).toBeEnabled();
    expect(saved).toEqual([]);
  });

  it('joining the group opens the link without the opener and shows the group picture', () => {
    const open = vi.fn();
    vi.stubGlobal('open', open);
    renderAbout(async () => '');
    expect(screen.queryByAltText('琴坞 Tunebarn QQ 群二维码')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '加入 QQ 群' }));
    expect(open).toHaveBeenCalledWith(expect.stringMatching(/^https:/), '_blank', 'noopener,noreferrer');
    expect(screen.getByAltText('琴坞 Tunebarn QQ 群二维码')).toBeInTheDocument();
    expect(screen.getByAltText('Tunebarn 琴坞赞赏码')).toHaveAttribute('loading', 'lazy');
  });

  it('the update check disables its button while it runs', async () => {
    let answer: (r: Response) => void = () => undefined;
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    renderAbout(async () => '');
    fireEvent.click(screen.getByRole('button', { name: '检查更新' }));
    expect(screen.getByRole('button', { name: '正在检查更新…' })).toBeDisabled();
    answer(new Response('{"tag_name":"v0.2.10"}'));
    expect(await screen.findByRole('link', { name: '发现 v0.2.10，前往下载' })).toHaveAttribute('target', '_blank');
  });
});
