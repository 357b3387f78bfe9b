import { describe, expect, it } from 'vitest';
import { createRouter } from '../../app/routing/router';
import { navigateWithTarget, rememberScroll, scrollPlaceOf, takeNavTarget } from './nav-memory';

const routerAt = (historyMax?: number) => createRouter({ today: () => '2026-03-02', initial: { view: 'timeline' }, ...(historyMax ? { historyMax } : {}) });

describe('navigation targets', () => {
  it('hands the target once, to its own view on the entry it was left for', () => {
    const router = routerAt();
    navigateWithTarget(router, { view: 'upcoming' }, { view: 'upcoming', bucket: 'none' });
    expect(takeNavTarget(router, 'board')).toBeNull();
    expect(takeNavTarget(router, 'upcoming')).toEqual({ view: 'upcoming', bucket: 'none' });
    expect(takeNavTarget(router, 'upcoming')).toBeNull();
  });

  it('drops a target whose entry is no longer shown', () => {
    const router = routerAt();
    navigateWithTarget(router, { view: 'upcoming' }, { view: 'upcoming', bucket: 'week' });
    router.navigate({ view: 'board' });
    router.back();
    expect(takeNavTarget(router, 'upcoming')).toBeNull();
  });
});

describe('scroll memory', () => {
  it('keeps each entry its own place and forgets entries that left the history', () => {
    const router = routerAt(2);
    const first = router.history.currentSerial();
    rememberScroll(router, first, { top: 120, left: 0 });
    router.navigate({ view: 'board' });
    const second = router.history.currentSerial();
    rememberScroll(router, second, { top: 0, left: 300 });
    expect(scrollPlaceOf(router, first)).toEqual({ top: 120, left: 0 });
    expect(scrollPlaceOf(router, second)).toEqual({ top: 0, left: 300 });
    router.navigate({ view: 'activity' });
    rememberScroll(router, router.history.currentSerial(), { top: 5, left: 0 });
    expect(scrollPlaceOf(router, first)).toBeUndefined();
    expect(scrollPlaceOf(router, second)).toEqual({ top: 0, left: 300 });
  });
});
