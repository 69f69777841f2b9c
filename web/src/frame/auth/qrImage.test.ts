// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

const toDataURL = vi.fn(async (..._args: unknown[]) => 'data:image/png;base64,AAAA');
vi.mock('qrcode', () => ({ default: { toDataURL } }));

const { drawQr, mobileLoginPayload, webLoginPayload } = await import('./qrImage');

describe('QR codes', () => {
  it.each([272, 280])('draws at %i px with level M, margin 2 and the fixed colours', async (width) => {
    await drawQr('payload', width);
    expect(toDataURL).toHaveBeenLastCalledWith('payload', {
      errorCorrectionLevel: 'M',
      margin: 2,
      width,
      type: 'image/png',
      color: { dark: '#17141d', light: '#ffffff' },
    });
  });

  it('web sign-in payload keeps its key order', () => {
    const text = webLoginPayload({ qr_token: 'q1', poll_token: 'p1', target: { server_url: 'http://nas:8080', server_name: 'n' }, expires_at: '2026-01-01T00:00:00Z' } as never);
    expect(text).toBe('{"type":"tunebarn-login","server_url":"http://nas:8080","qr_token":"q1","expires_at":"2026-01-01T00:00:00Z"}');
  });

  it.each([
    { token: 'abc', want: '{"type":"tunebarn-mobile-login","server_url":"http://nas","token":"abc","username":"小明"}' },
    { token: null, want: '{"type":"tunebarn-mobile-login","server_url":"http://nas","token":"","username":"小明"}' },
  ])('mobile payload with token $token', ({ token, want }) => {
    expect(mobileLoginPayload('http://nas', token, '小明')).toBe(want);
  });
});
