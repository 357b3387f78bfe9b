// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createOverlayStack } from '../overlay/overlay-stack';
import { ActionSheet } from './ActionSheet';
import { ConfirmDialog } from './ConfirmDialog';
import { Dialog } from './Dialog';
import { Button } from './Button';
import { FormActions } from './FormActions';
import { I18nProvider } from '../../app/AppRoot';
import { renderKit, testI18n } from './kit-test-support';
import { Sheet } from './Sheet';
import { SidePanel } from './SidePanel';

afterEach(cleanup);

const stack = () => createOverlayStack(document);
const active = () => document.activeElement as HTMLElement;

describe('Dialog', () => {
  function FormDialog({ onSubmit }: { onSubmit: () => void }) {
    const [s] = useState(stack);
    return (
      <div id="root">
        <button id="behind">Behind</button>
        <Dialog title="common.add" stack={s} onSubmit={onSubmit}
          body={<><input aria-label="first" /><input aria-label="last" type="email" /><textarea aria-label="notes" /></>}
          footer={<FormActions primary={<Button label="Add" variant="primary" />} secondary={<Button label="Cancel" />} />} />
      </div>
    );
  }

  it('is a labelled modal that focuses its first field and makes the page behind inert', () => {
    renderKit(<FormDialog onSubmit={vi.fn()} />);
    const dialog = screen.getByRole('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(document.getElementById(dialog.getAttribute('aria-labelledby') ?? '')?.textContent).toBe('Add');
    expect(active().getAttribute('aria-label')).toBe('first');
    expect(document.getElementById('behind')?.hasAttribute('inert')).toBe(true);
  });

  // Only the last text input submits; a text area needs Ctrl.
  it.each([
    ['first', {}, 0],
    ['last', {}, 1],
    ['last', { shiftKey: true }, 0],
    ['notes', {}, 0],
    ['notes', { ctrlKey: true }, 1],
  ])('Enter in %s with %j submits %i times', (label, mods, times) => {
    const onSubmit = vi.fn();
    renderKit(<FormDialog onSubmit={onSubmit} />);
    fireEvent.keyDown(screen.getByLabelText(label), { key: 'Enter', ...mods });
    expect(onSubmit).toHaveBeenCalledTimes(times);
  });

  it('keeps Tab inside, wrapping both ways', () => {
    renderKit(<FormDialog onSubmit={vi.fn()} />);
    const dialog = screen.getByRole('dialog');
    const cancel = screen.getByText('Cancel').closest('button') as HTMLElement;
    const add = screen.getAllByText('Add').at(-1)?.closest('button') as HTMLElement;
    add.focus();
    fireEvent.keyDown(add, { key: 'Tab' });
    expect(dialog.contains(active())).toBe(true);
    expect(active().getAttribute('aria-label')).toBe('Close');
    fireEvent.keyDown(active(), { key: 'Tab', shiftKey: true });
    expect(active()).toBe(add);
    expect(cancel.compareDocumentPosition(add) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
  });

  it('refuses two primary buttons in a footer and accepts a danger-subtle delete at the start', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderKit(<FormActions primary={<><Button label="a" variant="primary" /><Button label="b" variant="primary" /></>} />))
      .toThrow('one primary per form');
    expect(() => renderKit(<FormActions secondary={<Button label="a" variant="danger-subtle" />} />)).toThrow('start group');
    expect(() => renderKit(<FormActions start={<Button label="common.delete" variant="danger-subtle" />} primary={<Button label="a" variant="primary" />} />))
      .not.toThrow();
  });
});

describe('ConfirmDialog', () => {
  function Confirm({ busy, onCancel }: { busy: boolean; onCancel: (r: string) => void }) {
    const [s] = useState(stack);
    return <div id="root"><ConfirmDialogWith stack={s} busy={busy} onCancel={onCancel} /></div>;
  }
  function ConfirmDialogWith({ stack: s, busy, onCancel }: { stack: ReturnType<typeof stack>; busy: boolean; onCancel: (r: string) => void }) {
    // The stack's Escape handler, as the window root installs it.
    return (
      <div onKeyDown={(e) => s.handleKeyDown(e.nativeEvent)}>
        <ConfirmDialog title="common.delete" confirmLabel="common.delete" busy={busy} onCancel={onCancel}
          consequences={[{ text: 'common.add', kept: true }, { text: 'common.delete' }]} />
      </div>
    );
  }

  it('is an alert dialog that focuses cancel and is described by its consequences', () => {
    renderKit(<Confirm busy={false} onCancel={vi.fn()} />);
    const dialog = screen.getByRole('alertdialog');
    expect(active().textContent).toBe('Cancel');
    const described = (dialog.getAttribute('aria-describedby') ?? '').split(' ');
    expect(described.map((id) => document.getElementById(id)?.className)).toEqual(['dialog__desc', 'consequences']);
    expect(screen.getAllByRole('listitem').map((li) => li.className.split(' ')[0])).toEqual(['is-kept', 'is-lost']);
  });

  it('reports Escape and cancel as their reasons', () => {
    const onCancel = vi.fn();
    renderKit(<Confirm busy={false} onCancel={onCancel} />);
    fireEvent.keyDown(active(), { key: 'Escape' });
    fireEvent.click(screen.getByText('Cancel'));
    expect(onCancel.mock.calls).toEqual([['escape'], ['cancel']]);
  });

  it('while busy ignores Escape, drops the close button and disables cancel', () => {
    const onCancel = vi.fn();
    renderKit(<Confirm busy onCancel={onCancel} />);
    const dialog = screen.getByRole('alertdialog');
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(onCancel).not.toHaveBeenCalled();
    expect(dialog.getAttribute('aria-busy')).toBe('true');
    expect(screen.queryByLabelText('Close')).toBeNull();
    expect((screen.getByText('Cancel').closest('button') as HTMLButtonElement).disabled).toBe(true);
    expect(dialog.querySelector('.btn--danger .spinner')).not.toBeNull();
  });
});

function sized(width: number, height: number): HTMLElement {
  const host = document.body.appendChild(document.createElement('div'));
  host.getBoundingClientRect = () => ({ width, height, top: 0, left: 0, right: width, bottom: height, x: 0, y: 0, toJSON: () => ({}) });
  return host;
}

describe('Sheet', () => {
  it.each([
    ['in a 1000 by 600 parent insets 220 px each side', 1000, 600, '220px'],
    ['in a portrait parent keeps the sheet full width', 600, 900, ''],
  ])('%s', (_label, w, h, want) => {
    render(<I18nProvider i18n={testI18n()}><Sheet title="common.add" stack={stack()} /></I18nProvider>, { container: sized(w, h) });
    const sheet = screen.getByRole('dialog');
    expect([sheet.style.insetInlineStart, sheet.style.insetInlineEnd]).toEqual([want, want]);
  });

  it('lists actions, skips disabled ones on click and closes with select', () => {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    renderKit(<ActionSheet title="common.add" stack={stack()} onSelect={onSelect} onClose={onClose}
      items={[{ label: 'common.add', icon: 'act.add' }, '-', { label: 'common.delete', danger: true, disabled: true }]} />);
    const [add, del] = screen.getAllByRole('menuitem') as HTMLElement[];
    expect(active()).toBe(add);
    fireEvent.click(del as HTMLElement);
    expect(onSelect).not.toHaveBeenCalled();
    fireEvent.click(add as HTMLElement);
    expect(onSelect).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledWith('select');
  });
});

describe('SidePanel', () => {
  it('while overlaying, Escape in a field blurs it and a second Escape closes', () => {
    const onClose = vi.fn();
    renderKit(<SidePanel label="panel.resize" narrow stack={stack()} onClose={onClose}><input aria-label="title" /></SidePanel>);
    const field = screen.getByLabelText('title');
    field.focus();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(document.activeElement).not.toBe(field);
    expect(onClose).not.toHaveBeenCalled();
    const panel = screen.getByRole('dialog');
    panel.focus();
    fireEvent.keyDown(panel, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledWith('escape');
  });

  it('writes its width only when it differs from the default and resizes by keys', () => {
    const onResize = vi.fn();
    renderKit(<SidePanel label="panel.resize" defaultWidth={440} onResize={onResize}><p>body</p></SidePanel>);
    const aside = document.querySelector('aside') as HTMLElement;
    expect(aside.style.width).toBe('');
    expect(aside.getAttribute('role')).toBeNull();
    fireEvent.keyDown(screen.getByRole('separator'), { key: 'ArrowLeft' });
    expect(onResize).toHaveBeenCalled();
    expect(aside.style.width).not.toBe('');
  });
});
