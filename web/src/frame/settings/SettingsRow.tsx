import type { ReactNode } from 'react';

/** One settings row: title and explanation on the left, the control on the right. */
export function SettingsRow({ title, description, labelFor, descriptionId, className, children }: {
  title: string;
  description: string;
  /** Id of the control the title labels, when it is a form field. */
  labelFor?: string;
  /** Id for the explanation, so that the control can be described by it. */
  descriptionId?: string;
  /** Extra class of the row, for rows set inside another card. */
  className?: string;
  children: ReactNode;
}) {
  return (
    <div className={className ? `settings-row ${className}` : 'settings-row'}>
      <div className="settings-row__text">
        {labelFor ? (
          <label className="settings-row__title" htmlFor={labelFor}>{title}</label>
        ) : (
          <span className="settings-row__title">{title}</span>
        )}
        <p className="settings-row__description" id={descriptionId}>{description}</p>
      </div>
      <div className="settings-row__control">{children}</div>
    </div>
  );
}
