import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const drawQr = vi.fn();
vi.mock('../auth/qrImage', async (orig) => ({ ...(await orig<typeof import('../auth/qrImage')>()), drawQr }));

const { MobileQrDialog } = await import('./MobileQrDialog');

beforeEach(() => {
  localStorage.clear();
  drawQr.mockReset();
});
afterEach(() => cleanup());

describe('mobile QR dialog', () => {
  it('draws the stored session into a 280 px code', async () => {
    localStorage.setItem('tunebarn.auth-token', 'sess-1');
    drawQr.mockResolvedValue('data:image/png;base64,AAAA');
    await act(async () => {
      render(<MobileQrDialog username="小明" onClose={vi.fn()} />);
    });
    expect(drawQr).toHaveBeenCalledWith(
      JSON.stringify({ type: 'tunebarn-mobile-login', server_url: window.location.origin, token: 'sess-1', username: '小明' }),
      280,
    );
    expect(screen.getByAltText('移动端扫码登录二维码')).toBeInTheDocument();
    expect(screen.getByText(window.location.origin)).toBeInTheDocument();
  });

  it('a drawing failure is shown and logged', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    drawQr.mockRejectedValue(new Error('too long'));
    await act(async () => {
      render(<MobileQrDialog username="u" onClose={vi.fn()} />);
    });
    expect(screen.getByText('生成二维码失败')).toBeInTheDocument();
    expect(log).toHaveBeenCalledWith('Failed to generate mobile QR code:', expect.any(Error));
    log.mockRestore();
  });

  it.each([
    { name: 'close button', act: () => fireEvent.click(screen.getByRole('button', { name: '关闭' })) },
    { name: 'done button', act: () => fireEvent.click(screen.getByRole('button', { name: '完成' })) },
    { name: 'backdrop', act: () => fireEvent.click(screen.getByLabelText('关闭二维码')) },
    { name: 'Escape', act: () => fireEvent.keyDown(document.activeElement!, { key: 'Escape' }) },
  ])('closes by the $name', async ({ act: close }) => {
    drawQr.mockResolvedValue('data:image/png;base64,AAAA');
    const onClose = vi.fn();
    await act(async () => {
      render(<MobileQrDialog username="u" onClose={onClose} />);
    });
    close();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
