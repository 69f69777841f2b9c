// Deterministic cover placeholder (gradient + initials) and the full-size cover address.

function hashText(text: string): number {
  let h = 0;
  for (const ch of text) {
    h = (Math.imul(h, 31) + ch.charCodeAt(0)) >>> 0;
  }
  return h;
}

export function coverGradient(track: { id: string; title: string }): string {
  const h = hashText(track.id || track.title);
  const a = h % 360;
  const b = (a + 42 + (h % 70)) % 360;
  return `linear-gradient(145deg, hsl(${a} 72% 68%), hsl(${b} 74% 48%))`;
}

export function coverInitials(track: { title?: string; file_name?: string }): string {
  const source = track.title?.trim() || track.file_name?.trim() || 'M';
  return Array.from(source).slice(0, 2).join('').toUpperCase();
}

/** The cover address without its `size` parameter (for large tiles). */
export function coverWithoutSize(address: string): string {
  if (/^[a-z][a-z0-9+.-]*:/i.test(address)) {
    try {
      const url = new URL(address);
      if (!url.searchParams.has('size')) return address;
      url.searchParams.delete('size');
      return url.toString();
    } catch {
      // Not absolute after all: fall through to the textual rule.
    }
  }
  const stripped = address.replace(/([?&])size=\d+(&?)/, (_m, lead: string, follow: string) => (follow ? lead : ''));
  return stripped.replace(/[?&]$/, '');
}
