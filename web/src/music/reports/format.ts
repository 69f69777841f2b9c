// Texts of the report's figures.

/** "0 分钟", "{m} 分钟" below an hour, else "{h} 小时 {r} 分". */
export function durationText(ms: number): string {
  if (!Number.isFinite(ms) || ms <= 0) return '0 分钟';
  const minutes = Math.floor(ms / 60000);
  if (minutes < 60) return `${minutes} 分钟`;
  return `${Math.floor(minutes / 60)} 小时 ${minutes % 60} 分`;
}

const grouping = new Intl.NumberFormat('zh-CN');

export function groupedNumber(n: number): string {
  return grouping.format(Number.isFinite(n) ? n : 0);
}
