// Server-wide switches of the music and audiobook modules (administrators).
import { useState } from 'react';
import { describeError } from '../../api';
import { useFrame } from '../FrameContext';
import { SwitchRow } from './SwitchRow';

type Flag = 'music_enabled' | 'audiobook_enabled';

const SWITCHES: { flag: Flag; title: string; description: string; on: string; off: string }[] = [
  { flag: 'music_enabled', title: '音乐功能', description: '启用音乐库、曲目浏览、播放和音乐刮削。', on: '音乐功能已启用', off: '音乐功能已关闭' },
  { flag: 'audiobook_enabled', title: '有声书功能', description: '启用书架、收听、书签和有声书插件。', on: '有声书功能已启用', off: '有声书功能已关闭' },
];

export function MediaFeatureSwitches() {
  const { api, features, setFeatures, refreshFeatures, notify } = useFrame();
  const [pending, setPending] = useState<Flag | null>(null);

  async function change(flag: Flag, enabled: boolean, on: string, off: string) {
    setPending(flag);
    try {
      await api.setMediaFeatureSettings({ [flag]: enabled });
    } catch (error) {
      // The switch stays on the value read last.
      notify(describeError(error), 'error');
      setPending(null);
      return;
    }
    try {
      setFeatures(await api.mediaFeatureStatus());
    } catch {
      // The change is stored; let the frame read the status on its own terms.
      refreshFeatures();
    }
    setPending(null);
    notify(enabled ? on : off, 'success');
  }

  return (
    <section className="settings-card" aria-labelledby="media-features-title">
      <header className="settings-card__header">
        <div>
          <h3 id="media-features-title" className="settings-card__title">媒体功能</h3>
          <p className="settings-card__text">关闭后对应入口、API 和自动扫描会暂停，但不会删除媒体库、权限或播放进度。</p>
        </div>
      </header>
      {SWITCHES.map((s) => (
        <SwitchRow
          key={s.flag}
          title={s.title}
          description={s.description}
          checked={features[s.flag]}
          disabled={pending !== null}
          pending={pending === s.flag}
          onChange={(on) => void change(s.flag, on, s.on, s.off)}
        />
      ))}
    </section>
  );
}
