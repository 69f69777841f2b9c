// General settings: this browser's look, density, motion and start page;
// administrators also get the server-wide media switches.
import { isAdmin } from '../../api';
import { DiscoverySettingsCard } from '../../admin/network';
import { useFrame } from '../FrameContext';
import type { UiPreferences } from '../types';
import { MediaFeatureSwitches } from './MediaFeatureSwitches';
import { PreferenceSelect } from './PreferenceSelect';
import { DENSITY_CHOICES, LANDING_CHOICES, THEME_CHOICES } from './preferenceRows';
import { SettingsRow } from './SettingsRow';
import { SwitchRow } from './SwitchRow';

export function GeneralSettingsSection() {
  const { user, preferences, setPreferences, resetPreferences } = useFrame();
  const set = <K extends keyof UiPreferences>(key: K, value: UiPreferences[K]) =>
    setPreferences({ ...preferences, [key]: value });

  return (
    <div className="settings-page general-settings">
      <header className="page-heading">
        <div className="page-heading__text">
          <p className="eyebrow">设置</p>
          <h2 className="page-title">通用设置</h2>
          <p className="page-heading__lead">调整当前浏览器的外观、信息密度、动画和默认打开页面。</p>
        </div>
      </header>

      <section className="settings-card" aria-label="界面偏好">
        <SettingsRow title="外观" description="跟随系统，或固定使用深色、浅色主题。" labelFor="pref-theme">
          <PreferenceSelect id="pref-theme" value={preferences.theme} choices={THEME_CHOICES} onChange={(v) => set('theme', v)} />
        </SettingsRow>
        <SettingsRow
          title="信息密度"
          description="兼容显示适配竖屏、平板与手机浏览器；16:9 / 16:10 桌面建议使用舒适或紧凑。"
          labelFor="pref-density"
        >
          <PreferenceSelect id="pref-density" value={preferences.density} choices={DENSITY_CHOICES} onChange={(v) => set('density', v)} />
        </SettingsRow>
        <SwitchRow
          title="减少动态效果"
          description="减少非必要动画，适合低性能设备或偏好稳定界面的用户。"
          checked={preferences.reducedMotion}
          onChange={(on) => set('reducedMotion', on)}
        />
        <SettingsRow title="默认打开页面" description="下次打开 Tunebarn 时优先进入的页面。" labelFor="pref-landing">
          <PreferenceSelect
            id="pref-landing"
            value={preferences.defaultLandingPage}
            choices={LANDING_CHOICES}
            onChange={(v) => set('defaultLandingPage', v)}
          />
        </SettingsRow>
        <SettingsRow title="恢复默认设置" description="仅重置当前浏览器的外观、密度、动画和默认页面。">
          <button type="button" className="btn btn--compact" onClick={resetPreferences}>恢复默认</button>
        </SettingsRow>
      </section>

      {isAdmin(user) ? <MediaFeatureSwitches /> : null}
      {isAdmin(user) ? <DiscoverySettingsCard /> : null}
    </div>
  );
}
