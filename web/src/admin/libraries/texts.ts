// Every text of the library management screen. Only the words marked by the kind ({u}, {d}, {f})
// change between the two screens; the rest reads the same on both, as users of either know it.
import type { MediaKind } from '../../api';
import { kindWords } from './words';

export function screenTexts(kind: MediaKind) {
  const { u, d, f } = kindWords(kind);
  const music = kind === 'music';
  return {
    u,
    d,
    f,
    nameLabel: '曲库名称',
    namePlaceholder: '请输入曲库名称',
    createButton: `创建${d}`,
    emptyTitle: '暂无曲库',
    emptyText: '创建第一个曲库后即可分配授权目录。',
    created: '曲库已创建',
    renamed: '曲库已重命名',
    deleted: '曲库已删除',
    renamePrompt: '新的曲库名称',
    deleteConfirm: (name: string) => `删除曲库“${name}”？仅移除索引，不删除磁盘文件。`,
    createConflict: '已存在同名曲库或目录。',
    renameConflict: '已存在同名曲库。',
    noRootsTitle: '暂无授权根',
    noRootsText: '请先在服务端授权音乐目录。',
    noRootsError: '没有可用的授权根，请先在服务端授权音乐目录。',
    currentLibrary: '当前曲库',
    chooseLibraryFirst: '请先选择曲库。',
    occupied: (name?: string) => `已被 ${name ?? '其他'} 曲库占用`,
    directoryAdded: '目录已加入曲库',
    rootAdded: '授权根已加入曲库',
    directoryConflict: '该目录与已有曲库目录重叠。',
    batchAdded: (n: number) => `已将 ${n} 个目录加入曲库`,
    batchConflict: '所选目录与已有目录或彼此重叠，请调整选择后重试。',
    removeConfirm: '从曲库移除此挂载目录？磁盘文件不会被删除。',
    removed: '目录已从曲库移除',
    countLabel: music ? '当前曲目' : '当前书目',
    librariesTotal: music ? '曲库总数' : '书库总数',
    itemsTotal: music ? '曲目总数' : '书目总数',
    returnedItems: music ? '返回曲目' : '返回书目',
    resultDone: '扫描响应已接收，音乐库列表和服务端状态均已刷新。',
    watchActiveText: '新增、修改和删除文件将自动更新曲库。',
    statusEyebrow: '曲库状态',
  };
}

export type ScreenTexts = ReturnType<typeof screenTexts>;
