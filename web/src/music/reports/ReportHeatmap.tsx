// The yearly heat map: twelve month cards (default) or one square per day of the year.
import { useId, useMemo, useState } from 'react';
import { activity, continuousDays, type HeatmapCell, type HeatmapDay, monthGrids, WEEKDAY_HEADER } from './heatmap';

type Mode = 'months' | 'continuous';

function Day({ day }: { day: HeatmapDay }) {
  return <span className={`report-heatmap__day level-${day.level}`} title={day.title} role="img" aria-label={day.title} data-date={day.date} />;
}

export function ReportHeatmap({ year, cells, label }: { year: number; cells: readonly HeatmapCell[]; label: string }) {
  const [mode, setMode] = useState<Mode>('months');
  const headingId = useId();
  const { days, percent } = useMemo(() => activity(year, cells), [year, cells]);
  const months = useMemo(() => (mode === 'months' ? monthGrids(year, cells) : []), [mode, year, cells]);
  const continuous = useMemo(() => (mode === 'continuous' ? continuousDays(year, cells) : []), [mode, year, cells]);

  return (
    <div className="report-heatmap" role="group" aria-label={label} data-mode={mode}>
      <div className="report-heatmap__header">
        <div>
          <h4 id={headingId} className="report-heatmap__title">年度收听热力</h4>
          <p className="muted report-heatmap__summary">共打卡 {days} 天 · 全年活跃度 {percent}%</p>
        </div>
        <div className="segmented" role="group" aria-label="热力图展示模式">
          <button type="button" aria-pressed={mode === 'months'} onClick={() => setMode('months')}>月份视图</button>
          <button type="button" aria-pressed={mode === 'continuous'} onClick={() => setMode('continuous')}>连续视图</button>
        </div>
      </div>

      {mode === 'months' ? (
        <div className="report-heatmap__months">
          {months.map((m) => (
            <section key={m.month} className="report-heatmap__month" aria-label={`${m.month + 1}月`}>
              <h5 className="report-heatmap__month-title">{m.month + 1}月</h5>
              <div className="report-heatmap__grid">
                {WEEKDAY_HEADER.map((w) => (
                  <span key={w} className="report-heatmap__weekday" aria-hidden="true">{w}</span>
                ))}
                {Array.from({ length: m.leading }, (_, i) => (
                  <span key={`empty-${i}`} className="report-heatmap__day is-empty" aria-hidden="true" />
                ))}
                {m.days.map((day) => <Day key={day.date} day={day} />)}
              </div>
              <p className="report-heatmap__caption muted">{m.activeDays > 0 ? `${m.activeDays}天活跃` : '暂无打卡'}</p>
            </section>
          ))}
        </div>
      ) : (
        <div className="report-heatmap__continuous">
          <div className="report-heatmap__month-labels" aria-hidden="true">
            {Array.from({ length: 12 }, (_, i) => <span key={i}>{i + 1}月</span>)}
          </div>
          <div className="report-heatmap__strip">
            {continuous.map((day) => <Day key={day.date} day={day} />)}
          </div>
        </div>
      )}

      <div className="report-heatmap__legend" aria-hidden="true">
        <span>低活跃</span>
        {[0, 1, 2, 3, 4].map((level) => <span key={level} className={`report-heatmap__day level-${level}`} />)}
        <span>高活跃</span>
      </div>
    </div>
  );
}
