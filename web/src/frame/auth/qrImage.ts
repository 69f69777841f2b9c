// QR payloads exchanged with other clients, drawn as PNG data URLs.
import QRCode from 'qrcode';

export const WEB_LOGIN_QR_WIDTH = 272;
export const MOBILE_LOGIN_QR_WIDTH = 280;

export function drawQr(text: string, width: number): Promise<string> {
  return QRCode.toDataURL(text, {
    errorCorrectionLevel: 'M',
    margin: 2,
    width,
    type: 'image/png',
    color: { dark: '#17141d', light: '#ffffff' },
  });
}

export function webLoginPayload(ticket: { target: { server_url: string }; qr_token: string; expires_at: string }): string {
  return JSON.stringify({
    type: 'tunebarn-login',
    server_url: ticket.target.server_url,
    qr_token: ticket.qr_token,
    expires_at: ticket.expires_at,
  });
}

export function mobileLoginPayload(origin: string, token: string | null, username: string): string {
  return JSON.stringify({
    type: 'tunebarn-mobile-login',
    server_url: origin,
    token: token ?? '',
    username,
  });
}
