// The yearly listening report.
import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { describeError, queryKeys, type ListeningReport } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { Icon } from '../../frame/Icon';
import { useMusicPlayerControls } from '../player';
import { durationText, groupedNumber } from './format';
import type { HeatmapCell } from './heatmap';
import { ReportHeatmap } from './ReportHeatmap';
import { ReportHeader, ReportPanel, ReportSkeleton, StatCards } from './ReportParts';
import { TopTracks } from './TopTracks';
import { useReportPlay } from './useReportPlay';
import './ReportView.css';

export function heatmapCells(report: ListeningReport): HeatmapCell[] {
  return report.heatmap.map((entry) => ({
    date: entry.date,
    value: Math.max(entry.listened_ms, entry.play_count),
    title: entry.listened_ms === 0 ? `${entry.date.slice(0, 10)}：无记录` : `${entry.date.slice(0, 10)}：${entry.listened_ms} 毫秒`,
  }));
}

export function ReportView() {
  const { api } = useFrameServices();
  const thisYear = new Date().getFullYear();
  const [year, setYear] = useState(thisYear);
  const { data, error, isFetching, refetch } = useQuery({
    queryKey: queryKeys.listeningReport(year),
    queryFn: ({ signal }) => api.listeningReport(year, { signal }),
  });
  const play = useReportPlay();
  const currentId = useMusicPlayerControls()?.currentTrack?.id ?? null;
  const cells = useMemo(() => (data ? heatmapCells(data) : []), [data]);
  const shownYear = data?.year ?? year;

  return (
    <section className="report-view" aria-label="听歌报告">
      <ReportHeader title={`${shownYear} 听歌报告`} loading={isFetching} onRefresh={() => void refetch()}>
        <div className="report-year" role="group" aria-label="报告年份">
          <button type="button" className="icon-btn icon-btn--small" aria-label="上一年" title="上一年" onClick={() => setYear((y) => y - 1)} disabled={year <= 1970}>
            <Icon name="chevron" size={16} className="report-year__back" />
          </button>
          <span className="tabular" aria-live="polite">{year}</span>
          <button type="button" className="icon-btn icon-btn--small" aria-label="下一年" title="下一年" onClick={() => setYear((y) => y + 1)} disabled={year >= thisYear}>
            <Icon name="chevron" size={16} />
          </button>
        </div>
      </ReportHeader>

      {error && !isFetching ? (
        <div className="error-box" role="alert">
          <strong>报告加载失败</strong>
          <span>{describeError(error)}</span>
          <div>
            <button type="button" className="btn btn--compact" onClick={() => void refetch()}>重试</button>
          </div>
        </div>
      ) : !data ? (
        <ReportSkeleton label="正在加载听歌报告" bars={6} />
      ) : (
        <div className="report-body">
          <StatCards
            label="听歌统计"
            cards={[
              { label: '聆听时长', value: durationText(data.total_listened_ms), icon: 'music', featured: true },
              { label: '播放次数', value: groupedNumber(data.total_plays), icon: 'play' },
              { label: '活跃天数', value: `${data.listening_days} 天`, icon: 'report' },
              { label: '听过曲目', value: `${data.unique_tracks} 首`, icon: 'album' },
            ]}
          />
          <ReportPanel title="年度热力图" count={`${data.heatmap.length} 天有记录`}>
            <ReportHeatmap year={shownYear} cells={cells} label={`${shownYear} 年听歌热力图`} />
          </ReportPanel>
          <ReportPanel title="热门榜" count={`${data.top_tracks.length} 首`}>
            <TopTracks entries={data.top_tracks} currentId={currentId} onPlay={play} />
          </ReportPanel>
        </div>
      )}
    </section>
  );
}
