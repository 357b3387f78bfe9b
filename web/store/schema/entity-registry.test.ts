// The registry against the store a fresh device migrates to: every table is
// either shared through the registry or kept on the device, and a shared
// table's columns are exactly its wire, device-only and never-sent columns.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { deviceLocalTables, deviceOnlyColumns, entityRegistry, wireExcludedColumns } from '../../core/records/entity-registry';
import { migratedStore } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';

let harness: Harness;
beforeAll(() => { harness = startHarness(); });
afterAll(() => harness?.stop());

it('classifies every table of the store and names every column of the shared ones', async () => {
  const db = await migratedStore(harness);
  const tables = (await db.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", []))
    .map((r) => r.name as string);
  const classified = [...entityRegistry.map((e) => e.table), ...deviceLocalTables].sort();
  expect(tables.filter((t) => !classified.includes(t))).toEqual([]);
  expect(classified.filter((t) => !tables.includes(t))).toEqual([]);

  for (const e of entityRegistry) {
    const stored = (await db.select(`PRAGMA table_info(${e.table})`, [])).map((r) => r.name as string).sort();
    const named = [...e.columns, ...(deviceOnlyColumns[e.entity] ?? []), ...(wireExcludedColumns[e.entity] ?? [])].sort();
    expect({ table: e.table, columns: stored }).toEqual({ table: e.table, columns: named });
    expect(e.key.every((k) => e.columns.includes(k))).toBe(true);
    expect(e.columns.includes('updated_at')).toBe(e.hasUpdatedAt);
  }
});
