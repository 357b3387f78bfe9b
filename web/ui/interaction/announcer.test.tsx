// @vitest-environment jsdom
import { cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAnnouncer } from './announcer';

// A document per test, so no queue carries over.
let doc: Document;

function regions() {
  const make = (live: string) => {
    const el = doc.createElement('div');
    el.className = 'sr-only';
    el.setAttribute('aria-live', live);
    el.setAttribute('aria-atomic', 'true');
    doc.body.append(el);
    return el;
  };
  return { polite: make('polite'), assertive: make('assertive') };
}

/** What a reader hears: each non-empty text the region shows after an empty one. */
function heard(region: HTMLElement, steps = 8): string[] {
  const samples = [region.textContent ?? ''];
  for (let i = 0; i < steps; i++) {
    vi.advanceTimersToNextTimer();
    samples.push(region.textContent ?? '');
  }
  return samples.filter((t, i) => t !== '' && t !== samples[i - 1]);
}

const mount = () => renderHook(() => useAnnouncer(doc)).result.current;

beforeEach(() => {
  vi.useFakeTimers();
  doc = document.implementation.createHTMLDocument('announce');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('useAnnouncer', () => {
  it('empties the region before each write, so a repeated text is heard twice', () => {
    const { polite } = regions();
    const { announce } = mount();
    announce('Saved');
    announce('Saved');
    expect(heard(polite)).toEqual(['Saved', 'Saved']);
  });

  it('keeps polite and assertive texts in their own regions and skips blank text', () => {
    const { polite, assertive } = regions();
    const { announce } = mount();
    announce('  ');
    announce('Moved', 'assertive');
    expect(heard(assertive)).toEqual(['Moved']);
    expect(polite.textContent).toBe('');
  });

  it('withdraws a text that is waiting or being written', () => {
    const { polite } = regions();
    const { announce, withdraw } = mount();
    announce('First');
    announce('Second');
    withdraw('First');
    expect(heard(polite)).toEqual(['Second']);
    withdraw('Second');
    expect(polite.textContent).toBe('');
  });

  it('keeps texts announced before the regions exist until the next announcement', () => {
    const { announce } = mount();
    announce('Early');
    vi.runAllTimers();
    const { polite } = regions();
    announce('Late');
    expect(heard(polite)).toEqual(['Early', 'Late']);
  });
});
