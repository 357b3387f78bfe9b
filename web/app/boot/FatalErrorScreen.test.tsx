// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FatalErrorScreen } from './FatalErrorScreen';

afterEach(cleanup);

describe('FatalErrorScreen', () => {
  it.each([
    ['English', 'en', 'Something went wrong', 'Reload', 'ltr'],
    ['Arabic', 'ar', 'حدث خطأ ما', 'إعادة التحميل', 'rtl'],
  ] as const)('works without an app object in %s', (_label, lang, title, reload, dir) => {
    const onReload = vi.fn();
    const { container } = render(<FatalErrorScreen error={new Error('x')} lang={lang} diagnostics={false} onReload={onReload} />);
    expect(screen.getByRole('alert', { name: title })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: reload }));
    expect(onReload).toHaveBeenCalledTimes(1);
    expect(container.firstElementChild?.getAttribute('dir')).toBe(dir);
  });

  it('shows the error text only with diagnostics on', () => {
    const error = new Error('Device identity could not be persisted: quota');
    const { rerender } = render(<FatalErrorScreen error={error} lang="en" diagnostics={false} />);
    expect(screen.queryByText(/Device identity/)).toBeNull();
    rerender(<FatalErrorScreen error={error} lang="en" diagnostics />);
    expect(screen.getByText(/Device identity could not be persisted: quota/)).toBeTruthy();
  });
});
