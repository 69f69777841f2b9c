// Every text of the library management screen that names the library or its subject. The music
// screen reads exactly as specified; the audiobook screen says 有声书库 where the music words
// would name the wrong thing.
import type { MediaKind } from '../../api';
import { kindWords } from './words';

export function screenTexts(kind: MediaKind) {
  const { u, d, f } = kindWords(kind);
  const music = kind === 'music';
  return {
    u,
    d,
    f,
    nameLabel: `${d}名称`,
    namePlaceholder: `请输入${d}名称`,
    createButton: `创建${d}`,
    emptyTitle: `暂无${d}`,
    emptyText: `创建第一个${d}后即可分配授权目录。`,
    created: `${d}已创建`,
    renamed: `${d}已重命名`,
    deleted: `${d}已删除`,
    renamePrompt: `新的${d}名称`,
    deleteConfirm: (name: string) => `删除${d}“${name}”？仅移除索引，不删除磁盘文件。`,
    createConflict: `已存在同名${d}或目录。`,
    renameConflict: `已存在同名${d}。`,
    noRootsTitle: '暂无授权根',
    noRootsText: `请先在服务端授权${u}目录。`,
    noRootsError: `没有可用的授权根，请先在服务端授权${u}目录。`,
    currentLibrary: `当前${d}`,
    chooseLibraryFirst: `请先选择${d}。`,
    occupied: (name?: string) => `已被 ${name ?? '其他'} ${d}占用`,
    directoryAdded: `目录已加入${d}`,
    rootAdded: `授权根已加入${d}`,
    directoryConflict: `该目录与已有${d}目录重叠。`,
    batchAdded: (n: number) => `已将 ${n} 个目录加入${d}`,
    batchConflict: '所选目录与已有目录或彼此重叠，请调整选择后重试。',
    removeConfirm: `从${d}移除此挂载目录？磁盘文件不会被删除。`,
    removed: `目录已从${d}移除`,
    countLabel: music ? '当前曲目' : '当前书目',
    librariesTotal: music ? '曲库总数' : '书库总数',
    itemsTotal: music ? '曲目总数' : '书目总数',
    returnedItems: music ? '返回曲目' : '返回书目',
    resultDone: `扫描响应已接收，${u}库列表和服务端状态均已刷新。`,
    watchActiveText: `新增、修改和删除文件将自动更新${d}。`,
    statusEyebrow: `${d}状态`,
  };
}

export type ScreenTexts = ReturnType<typeof screenTexts>;
