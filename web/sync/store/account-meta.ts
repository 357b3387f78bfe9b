// The account a replica belongs to, kept in its sync_meta ("account",
// "accountEmail"), and the account an access token names.
import { decodeTokenUser } from '../../accounts/account-identity';
import type { SqlExecutor, Statement } from '../../store/executor';

export type TokenAccount = { readonly sub: string | null; readonly email: string | null };
export type AccountMeta = { readonly account: string | null; readonly accountEmail: string | null };

export function accountOfToken(accessToken: string | null): TokenAccount {
  const user = accessToken === null ? null : decodeTokenUser(accessToken);
  const name = user?.username ?? '';
  return { sub: user?.userId ?? null, email: name.includes('@') ? name : null };
}

export async function readAccountMeta(executor: SqlExecutor): Promise<AccountMeta> {
  const rows = await executor.select("SELECT key, value FROM sync_meta WHERE key IN ('account', 'accountEmail')");
  const value = (key: string) => {
    const found = rows.find((r) => r.key === key)?.value;
    return typeof found === 'string' ? found : null;
  };
  return { account: value('account'), accountEmail: value('accountEmail') };
}

const upsert = (key: string, value: string): Statement => ({
  sql: 'INSERT INTO sync_meta (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
  params: [key, value],
});

/** Stores the account when the token names one, and its e-mail when known. */
export async function writeAccountMeta(executor: SqlExecutor, account: TokenAccount): Promise<void> {
  const writes = [
    ...(account.sub === null ? [] : [upsert('account', account.sub)]),
    ...(account.email === null ? [] : [upsert('accountEmail', account.email)]),
  ];
  if (writes.length > 0) await executor.batch(writes, 'atomic');
}
