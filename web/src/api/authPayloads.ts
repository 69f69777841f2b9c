import type { QrLoginTicket } from './auth';

// JSON texts put into QR codes; other clients read them, so the key order is fixed.

/** Shown on the login page, scanned by a client that is already signed in. */
export function webLoginPayload(ticket: QrLoginTicket): string {
  return JSON.stringify({
    type: 'tunebarn-login',
    server_url: ticket.target.server_url,
    qr_token: ticket.qr_token,
    expires_at: ticket.expires_at,
  });
}

/** Shown in account settings, scanned by the mobile client to sign in to this account. */
export function mobileLoginPayload(pageOrigin: string, token: string | null | undefined, username: string): string {
  return JSON.stringify({
    type: 'tunebarn-mobile-login',
    server_url: pageOrigin,
    token: token ?? '',
    username,
  });
}

/** Drawing options of login QR codes (the qrcode library's toDataURL options). */
export const QR_IMAGE_OPTIONS = {
  errorCorrectionLevel: 'M',
  margin: 2,
  color: { dark: '#17141d', light: '#ffffff' },
} as const;
export const WEB_LOGIN_QR_WIDTH = 272;
export const MOBILE_LOGIN_QR_WIDTH = 280;
