// The sleep timer: off, at the end of the chapter, or after a number of minutes.
export type SleepSetting = 'off' | 'chapter' | number;

export class SleepTimer {
  private deadline = 0;

  constructor(private readonly now: () => number) {}

  /** Arms the timer; answers the setting to show (minutes that are not a positive number mean off). */
  set(setting: SleepSetting): SleepSetting {
    if (typeof setting === 'number') {
      if (!Number.isFinite(setting) || setting <= 0) setting = 'off';
      else {
        this.deadline = this.now() + setting * 60_000;
        return setting;
      }
    }
    this.deadline = 0;
    return setting;
  }

  /** True once when the minutes of `setting` have run out; the timer is then disarmed. */
  due(setting: SleepSetting): boolean {
    if (typeof setting !== 'number' || this.deadline <= 0 || this.now() < this.deadline) return false;
    this.deadline = 0;
    return true;
  }
}
