import { describe, expect, it } from 'vitest';
import { signOutCounts } from './sign-out-overlay';

describe('signOutCounts', () => {
  // Menus open the overlay without counts; a null count means it could not be read and blocks the sign-out.
  it.each([
    ['whole counts as given', { pending: 3, failed: 1 }, 7, { pending: 3, failed: 1 }],
    ['fractions rounded down', { pending: 2.9, failed: 0.5 }, 0, { pending: 2, failed: 0 }],
    ['unknown counts kept unknown', { pending: null, failed: null }, 7, { pending: null, failed: null }],
    ['other values as none', { pending: -1, failed: 'x' }, 7, { pending: 0, failed: 0 }],
    ['infinity as none', { pending: Infinity, failed: NaN }, 7, { pending: 0, failed: 0 }],
    ['no counts: the window\'s pending, no failures', {}, 4, { pending: 4, failed: 0 }],
  ])('%s', (_label, overlay, windowPending, counts) => {
    expect(signOutCounts(overlay, windowPending)).toEqual(counts);
  });
});
