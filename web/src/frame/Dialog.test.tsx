import { fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Dialog } from './Dialog';

afterEach(() => vi.restoreAllMocks());

function Opener({ onClose = () => undefined, focusField = false }: { onClose?(): void; focusField?: boolean }) {
  const [open, setOpen] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const close = () => {
    onClose();
    setOpen(false);
  };
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        打开
      </button>
      {open ? (
        <Dialog onClose={close} backdropClass="dialog-backdrop" panelClass="dialog" label="测试对话框" initialFocus={focusField ? field : undefined}>
          <button type="button" onClick={close}>
            关闭
          </button>
          <input ref={field} aria-label="名称" />
        </Dialog>
      ) : null}
    </>
  );
}

describe('Dialog', () => {
  it('takes the focus on open and gives it back to the opener on close', () => {
    render(<Opener />);
    const opener = screen.getByRole('button', { name: '打开' });
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole('dialog', { name: '测试对话框' });
    expect(dialog).toHaveAttribute('open');
    expect(screen.getByRole('button', { name: '关闭' })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('focuses the chosen control instead of the first one', () => {
    render(<Opener focusField />);
    fireEvent.click(screen.getByRole('button', { name: '打开' }));
    expect(screen.getByRole('textbox', { name: '名称' })).toHaveFocus();
  });

  it('closes on a press of the layer outside the panel, not inside it', () => {
    const onClose = vi.fn();
    render(<Opener onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: '打开' }));
    fireEvent.click(screen.getByRole('textbox', { name: '名称' }));
    expect(onClose).not.toHaveBeenCalled();
    // Pressed on the panel, released on the layer (a text selection dragged out).
    fireEvent.pointerDown(screen.getByRole('textbox', { name: '名称' }));
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(screen.getByRole('dialog'));
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('one Escape closes only the top-most overlay and reaches nothing beneath it', () => {
    const beneath = vi.fn();
    window.addEventListener('keydown', beneath);
    document.addEventListener('keydown', beneath);
    const lower = vi.fn();
    const upper = vi.fn();
    render(
      <>
        <Dialog onClose={lower} backdropClass="drawer-backdrop" panelClass="drawer" label="下层">
          <button type="button">下层按钮</button>
        </Dialog>
        <Dialog onClose={upper} backdropClass="drawer-backdrop" panelClass="drawer" label="上层">
          <button type="button">上层按钮</button>
        </Dialog>
      </>,
    );
    expect(screen.getByRole('button', { name: '上层按钮' })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(upper).toHaveBeenCalledTimes(1);
    expect(lower).not.toHaveBeenCalled();
    expect(beneath).not.toHaveBeenCalled();
    window.removeEventListener('keydown', beneath);
    document.removeEventListener('keydown', beneath);
  });

  it('leaves an Escape that a control inside already handled (an open select or menu) alone', () => {
    const onClose = vi.fn();
    render(
      <Dialog onClose={onClose} backdropClass="dialog-backdrop" panelClass="dialog" label="带菜单">
        <button type="button" onKeyDown={(e) => e.key === 'Escape' && e.preventDefault()}>
          菜单
        </button>
      </Dialog>,
    );
    fireEvent.keyDown(screen.getByRole('button', { name: '菜单' }), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it("follows the browser's own close request", () => {
    const onClose = vi.fn();
    render(
      <Dialog onClose={onClose} backdropClass="dialog-backdrop" panelClass="dialog" label="返回手势">
        <p>内容</p>
      </Dialog>,
    );
    const dialog = screen.getByRole('dialog');
    fireEvent(dialog, new Event('cancel', { cancelable: true }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(dialog).toHaveAttribute('open');
  });
});
