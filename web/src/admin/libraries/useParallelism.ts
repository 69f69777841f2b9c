// The processing parallelism of the settings record, edited by two editors of one screen.
import { useCallback, useState } from 'react';
import { describeError, enteredConcurrency, type MediaKind } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { reportGuideEvent } from '../../frame/guide';
import { useSettingsRecord } from '../settingsRecord';

export const OFFLINE_SETTINGS_ERROR = '服务尚未连接，暂时无法读取入库并行度设置。';

export function useParallelism(kind: MediaKind, online: boolean) {
  const { notify } = useFrameServices();
  const { query, save } = useSettingsRecord(online);
  const [entry, setEntry] = useState<number | null>(null);
  const [saveError, setSaveError] = useState('');
  const record = online ? query.data : undefined;
  const held = entry ?? record?.processing_concurrency ?? null;

  const error = !online ? OFFLINE_SETTINGS_ERROR : saveError || (query.error ? describeError(query.error) : '');

  const change = useCallback((text: string) => setEntry(enteredConcurrency(text)), []);
  const retry = useCallback(() => {
    setSaveError('');
    void query.refetch();
  }, [query]);
  const submit = useCallback(async () => {
    if (held === null) return;
    setSaveError('');
    try {
      await save.mutateAsync({ processing_concurrency: held });
      setEntry(null);
      notify('入库处理并行度已保存', 'success');
      reportGuideEvent('parallel-saved', kind);
    } catch (e) {
      setSaveError(describeError(e));
    }
  }, [held, save, notify, kind]);

  return { record, held, error, loading: online && query.isLoading, saving: save.isPending, change, retry, submit };
}

export type Parallelism = ReturnType<typeof useParallelism>;
