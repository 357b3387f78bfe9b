// The constants table: every tunable of the web UI, validated once at load.
import table from './k.json';
import { buildKTable, type DeepReadonly, type KRow } from './k-table';

type Table = typeof table;

export type KValues = { readonly [P in keyof Table]: DeepReadonly<Table[P]['value']> };
export type KKey = keyof Table;

const built = buildKTable(table);

// The validated table holds exactly the rows of the imported document.
export const K = built.K as KValues;
export const K_META = built.K_META as { readonly [P in KKey]: KRow };
