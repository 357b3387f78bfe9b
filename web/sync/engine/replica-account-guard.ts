// The account a replica belongs to: recorded in the replica at the first
// sync, and held against tokens of any other account, so that one person's
// unsynced changes never reach another account.
import type { SqlExecutor } from '../../store/executor';
import { readAccountMeta, writeAccountMeta, type TokenAccount } from '../store/account-meta';

const UNKNOWN = '?';

/** Whether the replica ever synced: a cursor or last sync time that is set, or any queued row. */
export async function hasSyncHistory(executor: SqlExecutor): Promise<boolean> {
  const rows = await executor.select(
    "SELECT 1 AS found FROM sync_meta WHERE (key = 'cursor' OR key LIKE 'cursor:%' OR key LIKE 'lastSyncedAt%') AND value NOT IN ('', '0') " +
      'UNION ALL SELECT 1 AS found FROM sync_outbox LIMIT 1',
  );
  return rows.length > 0;
}

type Bound = { readonly account: string; readonly email: string | null };

export function replicaAccountGuard(executor: SqlExecutor, tokenAccount: () => Promise<TokenAccount>) {
  let bound: Bound | null = null;
  let held = false;
  const bind = async (account: TokenAccount & { readonly sub: string }) => {
    await writeAccountMeta(executor, account);
    bound = { account: account.sub, email: account.email };
  };
  const settle = async () => {
    const meta = await readAccountMeta(executor);
    const token = await tokenAccount();
    if (meta.account === UNKNOWN) held = true;
    else if (meta.account !== null) {
      bound = { account: meta.account, email: meta.accountEmail ?? (token.sub === meta.account ? token.email : null) };
    } else if (token.sub !== null) await bind({ ...token, sub: token.sub });
    else if (await hasSyncHistory(executor)) {
      await writeAccountMeta(executor, { sub: UNKNOWN, email: null });
      held = true;
    }
  };
  const ready = settle().catch(() => {
    held = true;
  });
  const allows = (account: TokenAccount): boolean => (bound ? account.sub === bound.account : account.sub === null || !held);
  return {
    ready,
    allows,
    email: (): string | null => bound?.email ?? null,
    async adopt(account: TokenAccount): Promise<void> {
      if (bound || account.sub === null || !allows(account)) return;
      await bind({ ...account, sub: account.sub });
    },
    async reassign(account: TokenAccount): Promise<void> {
      if (account.sub === null) return;
      await executor.batch([
        { sql: "DELETE FROM sync_meta WHERE key = 'accountEmail'", params: [] },
        { sql: "INSERT INTO sync_meta (key, value) VALUES ('account', $1) ON CONFLICT(key) DO UPDATE SET value = excluded.value", params: [account.sub] },
      ], 'atomic');
      await writeAccountMeta(executor, account);
      bound = { account: account.sub, email: account.email };
      held = false;
    },
  };
}

export type ReplicaAccountGuard = ReturnType<typeof replicaAccountGuard>;
