import { SettingsRow } from './SettingsRow';

/** A settings row whose control is one on/off switch, with a spinner while its change is sent. */
export function SwitchRow({ title, description, checked, disabled = false, pending = false, onChange }: {
  title: string;
  description: string;
  checked: boolean;
  disabled?: boolean;
  pending?: boolean;
  onChange(checked: boolean): void;
}) {
  return (
    <SettingsRow title={title} description={description}>
      {pending ? <span className="spinner" aria-hidden="true" /> : null}
      <label className="switch">
        <input
          className="switch__input"
          type="checkbox"
          role="switch"
          aria-label={title}
          checked={checked}
          disabled={disabled}
          onChange={(e) => onChange(e.target.checked)}
        />
        <span className="switch__track" aria-hidden="true" />
      </label>
    </SettingsRow>
  );
}
