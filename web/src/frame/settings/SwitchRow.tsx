import { useId } from 'react';
import { SettingsRow } from './SettingsRow';

/**
 * A settings row whose control is one on/off switch, named by the row's title and described by its
 * explanation, with a spinner while its change is sent.
 */
export function SwitchRow({ title, description, checked, disabled = false, pending = false, className, onChange }: {
  title: string;
  description: string;
  checked: boolean;
  disabled?: boolean;
  pending?: boolean;
  className?: string;
  onChange(checked: boolean): void;
}) {
  const id = useId();
  return (
    <SettingsRow title={title} description={description} labelFor={id} descriptionId={`${id}-hint`} className={className}>
      {pending ? <span className="spinner" aria-hidden="true" /> : null}
      <label className="switch">
        <input
          id={id}
          className="switch__input"
          type="checkbox"
          role="switch"
          aria-describedby={`${id}-hint`}
          checked={checked}
          disabled={disabled}
          onChange={(e) => onChange(e.target.checked)}
        />
        <span className="switch__track" aria-hidden="true" />
      </label>
    </SettingsRow>
  );
}
