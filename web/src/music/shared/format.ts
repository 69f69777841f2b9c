// Byte sizes and play times as every track list prints them.

const BYTE_UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

export function formatBytes(value: number): string {
  if (!Number.isFinite(value) || value <= 0) return '0 B';
  let unit = 0;
  while (unit < BYTE_UNITS.length - 1 && value >= 1024 ** (unit + 1)) unit += 1;
  const scaled = value / 1024 ** unit;
  const text = unit > 0 && scaled < 10 ? scaled.toFixed(1) : Math.round(scaled).toString();
  return `${text} ${BYTE_UNITS[unit]}`;
}

/** m:ss with unbounded minutes; whole seconds. */
export function formatDuration(seconds: number | null | undefined): string {
  if (seconds == null || !Number.isFinite(seconds) || seconds < 0) return '0:00';
  const whole = Math.floor(seconds);
  const minutes = Math.floor(whole / 60);
  const rest = whole % 60;
  return `${minutes}:${rest.toString().padStart(2, '0')}`;
}

export function padNumber(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}
