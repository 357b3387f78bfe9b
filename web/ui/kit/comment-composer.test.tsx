// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { canSend, CommentComposer, type CommentComposerProps } from './CommentComposer';
import { renderKit } from './kit-test-support';

afterEach(cleanup);

const base: CommentComposerProps = { aria: 'Comment', submitLabel: 'Send', retryLabel: 'Try again', onSubmit: () => {} };

describe('CommentComposer', () => {
  it.each([
    ['text', 'hi', false, false, true],
    ['blank', '  \n', false, false, false],
    ['blocked', 'hi', true, false, false],
    ['busy', 'hi', false, true, false],
  ])('sends %s: %s', (_label, text, blocked, busy, sends) => {
    expect(canSend(text, blocked, busy)).toBe(sends);
  });

  it.each([
    ['Ctrl+Enter', { key: 'Enter', ctrlKey: true }, 1],
    ['Cmd+Enter', { key: 'Enter', metaKey: true }, 1],
    ['a plain Enter', { key: 'Enter' }, 0],
  ])('%s sends %i times', (_label, key, calls) => {
    const onSubmit = vi.fn();
    renderKit(<CommentComposer {...base} onSubmit={onSubmit} />);
    const box = screen.getByRole('textbox', { name: 'Comment' });
    fireEvent.change(box, { target: { value: 'Looks good' } });
    fireEvent.keyDown(box, key);
    expect(onSubmit).toHaveBeenCalledTimes(calls);
    if (calls) expect(onSubmit).toHaveBeenCalledWith('Looks good');
  });

  it('keeps the send button focusable but unavailable while empty', () => {
    const onSubmit = vi.fn();
    renderKit(<CommentComposer {...base} onSubmit={onSubmit} />);
    const send = screen.getByRole('button', { name: 'Send' });
    expect([send.getAttribute('aria-disabled'), send.className]).toEqual(['true', 'btn btn--secondary btn--sm']);
    fireEvent.click(send);
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('blurs on Escape with text', () => {
    renderKit(<CommentComposer {...base} value="draft" />);
    const box = screen.getByRole('textbox', { name: 'Comment' });
    box.focus();
    fireEvent.keyDown(box, { key: 'Escape' });
    expect(document.activeElement).not.toBe(box);
  });

  it('shows the error, describes the box with it and retries', () => {
    const onRetry = vi.fn();
    const { container } = renderKit(<CommentComposer {...base} value="draft" error="Couldn't send." describedBy="hint" onRetry={onRetry} />);
    expect(container.querySelector('.comment-composer')?.className).toBe('comment-composer has-error');
    const ids = screen.getByRole('textbox').getAttribute('aria-describedby')?.split(' ') ?? [];
    expect([ids[0], document.getElementById(ids[1] ?? '')?.textContent]).toEqual(['hint', "Couldn't send."]);
    expect(screen.getByRole('button', { name: 'Send' }).className).toContain('btn--primary');
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(onRetry).toHaveBeenCalledOnce();
  });
});
