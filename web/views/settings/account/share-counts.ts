// How many shares the account takes part in, as the account page sums them:
// active shares only, split by whether this account owns them.
import { useEffect, useState } from 'react';
import type { DeviceRowRepos } from '../../../commands/read-model/read-base';

export type ShareCounts = { readonly in: number; readonly out: number };
export type ShareCountsApp = { readonly repos: { readonly shares: DeviceRowRepos['shares'] } | null };

const field = (row: unknown, name: string): unknown =>
  typeof row === 'object' && row !== null ? (row as Record<string, unknown>)[name] : undefined;

export function countShares(rows: readonly unknown[]): ShareCounts {
  const active = rows.filter((row) => field(row, 'status') === 'active');
  const out = active.filter((row) => field(row, 'role') === 'owner').length;
  return { in: active.length - out, out };
}

/** The counts, listed once per app; 0 and 0 without repositories or when the list fails. */
export function useShareCounts(app: ShareCountsApp): ShareCounts {
  const [counts, setCounts] = useState<ShareCounts>({ in: 0, out: 0 });
  useEffect(() => {
    const shares = app.repos?.shares;
    if (!shares) return;
    let live = true;
    shares.list().then((rows) => {
      if (live) setCounts(countShares(rows));
    }, () => undefined); // a list that cannot be read keeps 0 and 0
    return () => {
      live = false;
    };
  }, [app]);
  return counts;
}
