export { ReportView } from './ReportView';
// Shared with the audiobook report.
export { ReportHeader, ReportPanel, ReportSkeleton, StatCards, type StatCard } from './ReportParts';
export { ReportHeatmap } from './ReportHeatmap';
export type { HeatmapCell } from './heatmap';
export { durationText, groupedNumber } from './format';
