// The listening report as a reader sees it: the month view of the heat map lines up.
import { expect, signInAsAdmin, test } from './fixtures';

test('every month card of the heat map starts its weekday row at the same height, whatever its number of weeks', async ({ page }) => {
  await signInAsAdmin(page);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: /^报告/ }).click();
  const months = page.locator('.report-heatmap__month');
  await expect(months).toHaveCount(12);
  const offsets = await months.evaluateAll((cards) =>
    cards.map((card) => {
      const weekday = card.querySelector('.report-heatmap__weekday')!.getBoundingClientRect();
      return Math.round(weekday.top - card.getBoundingClientRect().top);
    }),
  );
  expect(new Set(offsets).size).toBe(1);
});
