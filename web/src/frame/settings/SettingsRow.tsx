import type { ReactNode } from 'react';

/** One settings row: title and explanation on the left, the control on the right. */
export function SettingsRow({ title, description, labelFor, children }: {
  title: string;
  description: string;
  /** Id of the control the title labels, when it is a form field. */
  labelFor?: string;
  children: ReactNode;
}) {
  return (
    <div className="settings-row">
      <div className="settings-row__text">
        {labelFor ? (
          <label className="settings-row__title" htmlFor={labelFor}>{title}</label>
        ) : (
          <span className="settings-row__title">{title}</span>
        )}
        <p className="settings-row__description">{description}</p>
      </div>
      <div className="settings-row__control">{children}</div>
    </div>
  );
}
