// One line of ingestion progress: a bar and its texts.
export interface ProgressInput {
  value: number;
  total: number;
  pending?: number;
  failed?: number;
  current?: string;
}

export interface ProgressLine {
  max: number;
  value: number;
  percent: number;
  counts: string;
  detail: string;
}

export function progressLine({ value, total, pending = 0, failed = 0, current }: ProgressInput): ProgressLine {
  const max = Math.max(total, value, 1);
  const percent = Math.min(100, Math.round((value / max) * 100));
  let detail = '';
  if (pending > 0) detail += `待处理 ${pending.toLocaleString()} · `;
  if (failed > 0) detail += `失败 ${failed.toLocaleString()} · `;
  detail += current ? `当前：${current}` : `${percent}%`;
  return { max, value, percent, counts: `已处理 ${value.toLocaleString()} / ${total.toLocaleString()}`, detail };
}
