// The first-run guide's steps and how events move it on. Pure: the overlay and the store use it.
export type GuideKind = 'music' | 'audiobook';
export type GuideEvent =
  | 'settings-opened'
  | 'kind-selected'
  | 'libraries-opened'
  | 'library-created'
  | 'directory-added'
  | 'parallel-saved'
  | 'scan-started';

export interface GuideStep {
  title: string;
  text: string;
  /** The guide marker of the element to press; none when the panel itself asks. */
  marker(kind: GuideKind): string | null;
  event: GuideEvent;
}

export const GUIDE_STEPS: readonly GuideStep[] = [
  { title: '先打开设置', text: '点击高亮的设置入口，开始配置你的媒体库。', marker: () => 'settings-mode', event: 'settings-opened' },
  { title: '选择媒体类型', text: '选择这次要配置音乐库还是有声书库。', marker: () => null, event: 'kind-selected' },
  { title: '进入库管理', text: '打开对应的库管理页面。', marker: (k) => `${k}-libraries`, event: 'libraries-opened' },
  { title: '创建第一个库', text: '填写名称并创建一个媒体库。', marker: (k) => `create-${k}-library`, event: 'library-created' },
  { title: '添加媒体目录', text: '点击添加目录，选择已授权的媒体目录并加入库中。', marker: (k) => `mount-${k}-library`, event: 'directory-added' },
  { title: '保存并行度', text: '按设备性能确认处理并行度，然后保存设置。', marker: (k) => `parallel-${k}`, event: 'parallel-saved' },
  { title: '开始完整扫描', text: '启动完整扫描，扫描会在后台继续进行。', marker: (k) => `scan-${k}`, event: 'scan-started' },
];

export const LAST_STEP = GUIDE_STEPS.length - 1;

/** Events that carry the media kind of the screen that raised them. */
const TAGGED: ReadonlySet<GuideEvent> = new Set(['libraries-opened', 'library-created', 'directory-added', 'parallel-saved', 'scan-started']);

export type GuideMove = 'advance' | 'finish' | 'ignore';

/** What an event does to the guide at a step: only the step's own event (of the guide's kind) counts. */
export function guideMove(step: number | null, guideKind: GuideKind, event: GuideEvent, eventKind?: GuideKind): GuideMove {
  if (step === null) return 'ignore';
  if (TAGGED.has(event) && eventKind !== guideKind) return 'ignore';
  if (GUIDE_STEPS[step]?.event !== event) return 'ignore';
  return step === LAST_STEP ? 'finish' : 'advance';
}
