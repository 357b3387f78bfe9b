// The SQLite clauses the composer and the repositories write.

const q = (name: string): string => `"${name}"`;

export interface SqlDialect {
  name: 'sqlite';
  insertOrIgnore: string;
  upsert(table: string, columns: readonly string[], keys: readonly string[]): string;
  upsertSuffix(keys: readonly string[], columns: readonly string[]): string;
  doNothingSuffix(keys: readonly string[]): string;
  noLimit: string;
  seq: string;
  lpadInt(expr: string, n: number): string;
  ctePath(expr: string): string;
  nextUpdatedAt(value: string, column: string): string;
  jsonSet(target: string, path: string, value: string): string;
  /** A subquery of the text values of a JSON array parameter: a whole id set in one bound value. */
  jsonTextValues(param: string): string;
}

export const sqliteDialect: SqlDialect = Object.freeze({
  name: 'sqlite' as const,
  insertOrIgnore: 'INSERT OR IGNORE',
  upsert(table: string, columns: readonly string[], keys: readonly string[]) {
    const values = columns.map((_, i) => `$${i + 1}`).join(', ');
    const rest = columns.filter((c) => !keys.includes(c));
    const action = rest.length === 0 ? 'DO NOTHING' : `DO UPDATE SET ${rest.map((c) => `${q(c)} = excluded.${q(c)}`).join(', ')}`;
    return `INSERT INTO ${table} (${columns.map(q).join(', ')}) VALUES (${values}) ON CONFLICT(${keys.map(q).join(', ')}) ${action}`;
  },
  upsertSuffix(keys: readonly string[], columns: readonly string[]) {
    const rest = columns.filter((c) => !keys.includes(c));
    return ` ON CONFLICT(${keys.join(', ')}) DO UPDATE SET ${rest.map((c) => `${c} = excluded.${c}`).join(', ')}`;
  },
  doNothingSuffix: (keys: readonly string[]) => ` ON CONFLICT(${keys.join(', ')}) DO NOTHING`,
  noLimit: '-1',
  seq: 'rowid',
  lpadInt: (expr: string, n: number) => `printf('%0${n}d', ${expr})`,
  ctePath: (expr: string) => expr,
  nextUpdatedAt: (value: string, column: string) =>
    `CASE WHEN ${column} IS NULL OR ${column} = '' OR ${column} < ${value} THEN ${value} ` +
    `ELSE strftime('%Y-%m-%dT%H:%M:%fZ', ${column}, '+0.001 seconds') END`,
  jsonSet: (target: string, path: string, value: string) => `json_set(${target}, ${path}, ${value})`,
  jsonTextValues: (param: string) => `SELECT value FROM json_each(${param})`,
});
