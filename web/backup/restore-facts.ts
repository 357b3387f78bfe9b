// What a backup the user opened holds, shown before a restore replaces the data.
import type { BackupTableKey } from './backup-tables';

export type RestoreFacts = {
  readonly kind: 'v2' | 'v1x';
  readonly sourceSchema: number;
  readonly exportedAt: string;
  readonly appVersion: string;
  readonly counts: Readonly<Record<BackupTableKey, number>>;
  readonly sharedSnapshotRows: number;
  readonly locked: number;
  readonly droppedRows: number;
  readonly reparented: number;
  readonly rehomed: number;
};
