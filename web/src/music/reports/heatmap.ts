// Calendar arithmetic of the yearly heat map. Days are local calendar dates written YYYY-MM-DD,
// built from the year, month and day numbers (never through UTC, which would move the first of
// January to the 31st of December east of Greenwich).

export interface HeatmapCell {
  date: string;
  value: number;
  title: string;
}

export interface HeatmapDay {
  date: string;
  level: number;
  title: string;
}

export const WEEKDAY_HEADER = ['日', '一', '二', '三', '四', '五', '六'] as const;

function pad(n: number): string {
  return String(n).padStart(2, '0');
}

export function dateKey(year: number, month: number, day: number): string {
  return `${year}-${pad(month + 1)}-${pad(day)}`;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInYear(year: number): number {
  return isLeapYear(year) ? 366 : 365;
}

/** Days of a month (0 = January). */
export function daysInMonth(year: number, month: number): number {
  return [31, isLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month];
}

/** Weekday of the first of a month, 0 = Sunday (the first column of the month view). */
export function firstWeekday(year: number, month: number): number {
  return new Date(year, month, 1).getDay();
}

/** Every date of the year, 1 January to 31 December. */
export function yearDates(year: number): string[] {
  const out: string[] = [];
  for (let m = 0; m < 12; m += 1) {
    for (let d = 1; d <= daysInMonth(year, m); d += 1) out.push(dateKey(year, m, d));
  }
  return out;
}

/** Cells by date: longer date texts are cut to their first 10 characters; a date given twice keeps its last cell. */
export function cellsByDate(cells: readonly HeatmapCell[]): Map<string, HeatmapCell> {
  const out = new Map<string, HeatmapCell>();
  for (const cell of cells) {
    const date = cell.date.slice(0, 10);
    out.set(date, { ...cell, date });
  }
  return out;
}

export function heatMaximum(cells: readonly HeatmapCell[]): number {
  let max = 1;
  for (const cell of cells) if (Number.isFinite(cell.value) && cell.value > max) max = cell.value;
  return max;
}

export function heatLevel(value: number | undefined, maximum: number): number {
  if (!value || !Number.isFinite(value) || value <= 0) return 0;
  return Math.min(4, Math.max(1, Math.ceil((value / maximum) * 4)));
}

export function dayOf(date: string, byDate: Map<string, HeatmapCell>, maximum: number): HeatmapDay {
  const cell = byDate.get(date);
  return { date, level: heatLevel(cell?.value, maximum), title: cell ? cell.title : `${date}：无记录` };
}

export interface MonthGrid {
  month: number;
  /** Empty squares before the first, one per weekday before it. */
  leading: number;
  days: HeatmapDay[];
  activeDays: number;
}

export function monthGrids(year: number, cells: readonly HeatmapCell[]): MonthGrid[] {
  const byDate = cellsByDate(cells);
  const maximum = heatMaximum(cells);
  return Array.from({ length: 12 }, (_, month) => {
    const days: HeatmapDay[] = [];
    for (let d = 1; d <= daysInMonth(year, month); d += 1) days.push(dayOf(dateKey(year, month, d), byDate, maximum));
    return { month, leading: firstWeekday(year, month), days, activeDays: days.filter((day) => day.level > 0).length };
  });
}

export function continuousDays(year: number, cells: readonly HeatmapCell[]): HeatmapDay[] {
  const byDate = cellsByDate(cells);
  const maximum = heatMaximum(cells);
  return yearDates(year).map((date) => dayOf(date, byDate, maximum));
}

/** Days of the year with a value above 0, and that as a whole percentage of the year. */
export function activity(year: number, cells: readonly HeatmapCell[]): { days: number; percent: number } {
  const prefix = `${year}-`;
  let days = 0;
  for (const cell of cellsByDate(cells).values()) if (cell.date.startsWith(prefix) && cell.value > 0) days += 1;
  return { days, percent: Math.round((days / daysInYear(year)) * 100) };
}
