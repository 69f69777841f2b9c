import { Icon } from '../Icon';

/** The sign-in screen's error line, under the form or in the QR panel. */
export function LoginError({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <p className="login-error" role="alert">
      <Icon name="alert" size={16} />
      {message}
    </p>
  );
}
