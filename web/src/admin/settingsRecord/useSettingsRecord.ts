// The processing and scraping settings record, shared by every screen that edits part of it.
// A save reads the server's record afresh and changes only the saving screen's fields, so a
// screen that held an older copy never writes back another screen's earlier values.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { queryKeys, type ApiClient, type ScrapeSettings } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';

export type SettingsPatch = Partial<ScrapeSettings>;

/** Writes a patch onto the server's current record and answers the record the server keeps. */
export async function saveSettingsPatch(api: Pick<ApiClient, 'scrapeAutomationSettings' | 'setScrapeAutomationSettings'>, patch: SettingsPatch): Promise<ScrapeSettings> {
  const current = await api.scrapeAutomationSettings();
  return api.setScrapeAutomationSettings({ ...current, ...patch });
}

export function useSettingsRecord(enabled: boolean) {
  const { api } = useFrameServices();
  const client = useQueryClient();
  const query = useQuery({
    queryKey: queryKeys.scrapeSettings(),
    queryFn: ({ signal }) => api.scrapeAutomationSettings({ signal }),
    enabled,
  });
  const save = useMutation({
    mutationFn: (patch: SettingsPatch) => saveSettingsPatch(api, patch),
    onSuccess: (record) => client.setQueryData(queryKeys.scrapeSettings(), record),
  });
  return { query, save };
}
