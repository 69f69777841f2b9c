import { describe, expect, it, vi } from 'vitest';
import { readScrapeSettings, type ScrapeSettings } from '../../api';
import { saveSettingsPatch } from './useSettingsRecord';

function fakeServer(initial: Partial<ScrapeSettings>) {
  let record = readScrapeSettings(initial);
  return {
    get record() {
      return record;
    },
    scrapeAutomationSettings: vi.fn(async () => record),
    setScrapeAutomationSettings: vi.fn(async (next: ScrapeSettings) => (record = readScrapeSettings(next))),
  };
}

describe('saving part of the settings record', () => {
  it('keeps a field another screen changed after this one read the record', async () => {
    const server = fakeServer({ processing_concurrency: 4, custom_source_requests_per_second: 4 });
    const seenByLibraries = server.record;
    // the source panel saves its rate meanwhile
    await saveSettingsPatch(server, { custom_source_requests_per_second: 12 });
    await saveSettingsPatch(server, { processing_concurrency: seenByLibraries.processing_concurrency + 3 });
    expect(server.record).toMatchObject({ processing_concurrency: 7, custom_source_requests_per_second: 12 });
    expect(Object.keys(server.setScrapeAutomationSettings.mock.calls[1]![0]!)).toHaveLength(13);
  });

  it('writes nothing when the fresh read fails', async () => {
    const server = fakeServer({});
    server.scrapeAutomationSettings.mockRejectedValueOnce(new Error('offline'));
    await expect(saveSettingsPatch(server, { processing_concurrency: 9 })).rejects.toThrow('offline');
    expect(server.setScrapeAutomationSettings).not.toHaveBeenCalled();
  });
});
