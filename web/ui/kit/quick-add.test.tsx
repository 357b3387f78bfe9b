// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../app/AppRoot';
import { renderKit, testI18n } from './kit-test-support';
import { QuickAddField, QuickAddHelpPanel, type QuickAddParse } from './QuickAddField';

afterEach(cleanup);

const parse: QuickAddParse = {
  title: 'Call Sam',
  tokens: [{ kind: 'imp', raw: '!!', level: 'high' }, { kind: 'tag', raw: '#work', name: 'work\u202e' }],
  repeated: { importance: 2, urgency: 0 },
};

describe('QuickAddField', () => {
  it('submits on Enter only with text, and not while composing', () => {
    const onSubmit = vi.fn();
    const i18n = testI18n();
    const { rerender } = render(<I18nProvider i18n={i18n}><QuickAddField text="" onSubmit={onSubmit} /></I18nProvider>);
    const input = screen.getByRole('textbox');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onSubmit).not.toHaveBeenCalled();
    expect((screen.getByText('Add').closest('button') as HTMLButtonElement).disabled).toBe(true);
    rerender(<I18nProvider i18n={i18n}><QuickAddField text="Call Sam" onSubmit={onSubmit} /></I18nProvider>);
    fireEvent.keyDown(input, { key: 'Enter', isComposing: true });
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('previews a due time in the language\'s own time format, as rows show it', () => {
    const due: QuickAddParse = { title: 'Call Sam', tokens: [{ kind: 'due', raw: 'at 9', date: '2026-03-10', time: '09:00' }], repeated: { importance: 0, urgency: 0 } };
    renderKit(<QuickAddField text="Call Sam at 9" parse={due} />);
    expect(document.querySelector('.qa-preview')?.textContent).toContain('9:00 AM');
    expect(document.querySelector('.qa-preview')?.textContent).not.toContain('09:00');
  });

  it('previews each understood part with a keep-as-typed button and isolates the tag', () => {
    const onKeep = vi.fn();
    renderKit(<QuickAddField text="Call Sam !! #work" parse={parse} onKeep={onKeep} />);
    const preview = document.querySelector('.qa-preview') as HTMLElement;
    expect(preview.getAttribute('aria-live')).toBe('polite');
    expect(preview.textContent).toContain('High');
    expect(preview.querySelector('bdi.u[dir="auto"]')).not.toBeNull();
    expect(preview.textContent).toContain('Importance was typed more than once');
    fireEvent.click(screen.getByRole('button', { name: /#work/ }));
    expect(onKeep).toHaveBeenCalledWith(parse.tokens[1], 1);
  });

  it('shows the help table with five examples', () => {
    renderKit(<QuickAddHelpPanel />);
    expect(screen.getByRole('dialog', { name: 'Quick add syntax' }).querySelectorAll('tr')).toHaveLength(5);
  });
});
