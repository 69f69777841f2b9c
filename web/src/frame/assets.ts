// The client's own files live under the default gateway prefix.
export function assetUrl(path: string): string {
  return `/app/tunebarn/${path.replace(/^\/+/, '')}`;
}

export const BRAND_LOGO = 'brand/tunebarn-logo-512.png';
