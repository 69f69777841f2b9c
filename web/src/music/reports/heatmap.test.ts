// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { activity, continuousDays, daysInYear, firstWeekday, heatLevel, heatMaximum, monthGrids, type HeatmapCell } from './heatmap';
import { durationText, groupedNumber } from './format';

const cell = (date: string, value: number): HeatmapCell => ({ date, value, title: `${date}：${value} 毫秒` });

describe('calendar', () => {
  it.each([
    [2023, 365, 'common year'],
    [2024, 366, 'leap year'],
    [1900, 365, 'century, not leap'],
    [2000, 366, 'fourth century, leap'],
    [2100, 365, 'century, not leap'],
  ])('%i has %i days (%s) in both views', (year, days) => {
    expect(daysInYear(year)).toBe(days);
    const continuous = continuousDays(year, []);
    expect(continuous).toHaveLength(days);
    expect(continuous[0].date).toBe(`${year}-01-01`);
    expect(continuous.at(-1)!.date).toBe(`${year}-12-31`);
    expect(monthGrids(year, []).reduce((n, m) => n + m.days.length, 0)).toBe(days);
  });

  it.each([
    // year, month (0 = January), empty squares before the 1st (0 = Sunday first)
    [2023, 0, 0], // Sunday 1 January 2023
    [2022, 0, 6], // Saturday 1 January 2022
    [2024, 1, 4], // Thursday 1 February 2024
    [2024, 2, 5], // Friday 1 March 2024, after a 29-day February
    [2023, 2, 3], // Wednesday 1 March 2023, after a 28-day February
    [2026, 11, 2], // Tuesday 1 December 2026
  ])('%i-%i starts after %i empty squares (weeks begin on Sunday)', (year, month, leading) => {
    expect(firstWeekday(year, month)).toBe(leading);
    expect(monthGrids(year, [])[month].leading).toBe(leading);
  });

  it('february of a leap year ends on the 29th', () => {
    expect(monthGrids(2024, [])[1].days.at(-1)!.date).toBe('2024-02-29');
    expect(monthGrids(2023, [])[1].days.at(-1)!.date).toBe('2023-02-28');
  });

  describe('east of UTC', () => {
    const before = process.env.TZ;
    afterEach(() => {
      process.env.TZ = before;
    });

    it('shows a record of 1 January in the first square of both views', () => {
      process.env.TZ = 'Asia/Shanghai';
      const cells = [cell('2025-01-01T00:30:00+08:00', 5000)];
      expect(continuousDays(2025, cells)[0]).toMatchObject({ date: '2025-01-01', level: 4 });
      expect(monthGrids(2025, cells)[0].days[0]).toMatchObject({ date: '2025-01-01', level: 4 });
      expect(monthGrids(2025, cells)[0].leading).toBe(3); // Wednesday
    });
  });
});

describe('levels and activity', () => {
  it('reads values 10, 20 and 40 as levels 1, 2 and 4', () => {
    const cells = [cell('2025-03-01', 10), cell('2025-03-02', 20), cell('2025-03-03', 40)];
    const max = heatMaximum(cells);
    expect([10, 20, 40, 0, undefined].map((v) => heatLevel(v, max))).toEqual([1, 2, 4, 0, 0]);
    expect(heatLevel(1, 1000)).toBe(1);
    expect(heatMaximum([])).toBe(1);
  });

  it('counts 73 active days of 365 as 20 %, ignoring other years and empty days', () => {
    const dates = continuousDays(2025, []).slice(0, 73).map((d) => cell(d.date, 1000));
    const cells = [...dates, cell('2024-12-31', 9), cell('2025-12-31', 0)];
    expect(activity(2025, cells)).toEqual({ days: 73, percent: 20 });
    expect(monthGrids(2025, cells)[0].activeDays).toBe(31);
  });

  it('titles a day without a cell as without a record', () => {
    expect(continuousDays(2025, [])[40].title).toBe('2025-02-10：无记录');
  });
});

describe('figures', () => {
  it.each([
    [0, '0 分钟'],
    [-5, '0 分钟'],
    [Number.NaN, '0 分钟'],
    [59_999, '0 分钟'],
    [59 * 60_000 + 59_000, '59 分钟'],
    [60 * 60_000, '1 小时 0 分'],
    [125 * 60_000, '2 小时 5 分'],
  ])('%f ms reads "%s"', (ms, expected) => {
    expect(durationText(ms)).toBe(expected);
  });

  it('groups digits', () => {
    expect(groupedNumber(1234567)).toBe('1,234,567');
  });
});
