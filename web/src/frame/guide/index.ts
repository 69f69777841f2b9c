export { reportGuideEvent } from './guideStore';
export type { GuideEvent, GuideKind } from './guideSteps';
export { FirstRunGuide } from './FirstRunGuide';
