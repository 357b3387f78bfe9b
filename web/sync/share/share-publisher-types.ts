// What the share publisher works with and answers.
import type { IdGenerator } from '../../core/ids';
import type { GrammaticalGender, ShareEntity } from '../../sharing/share-records';
import type { ListedShare, ShareEndedReason } from '../../sharing/share-service';
import type { SqlExecutor } from '../../store/executor';
import type { SyncRemote } from '../run/run-context';
import type { ScopeSync } from '../run/scope-sync';

export type ShareOwner = { readonly displayName: string | null; readonly grammaticalGender: GrammaticalGender };

export type ShareEndedRecord = {
  readonly shareId: string;
  readonly entity: ShareEntity;
  readonly entityId: string;
  readonly title: string;
  readonly madeCopy: boolean;
  readonly copyEntityId: string | null;
  readonly copyName: string | null;
  readonly owner: ShareOwner | null;
};

/** The server access of the publisher. */
export type ShareRemote = {
  listShares(): Promise<ListedShare[]>;
  /** A fresh transport for the share's channel. */
  channel(shareId: string): SyncRemote;
  endedReason(shareId: string): Promise<ShareEndedReason | null>;
};

/** The engine's scope units. */
export type ShareUnits = { readonly origin: string; share(shareId: string): ScopeSync };

export type ShareLog = (message: string, shareId: string, error: unknown) => void;

export type SharePublisherOptions = {
  readonly executor: SqlExecutor;
  readonly channels: ShareUnits;
  readonly remote: ShareRemote;
  readonly ids: IdGenerator;
  /** The name of a member's copy of a share that ended, from the share's title. */
  readonly copyName: (title: string) => string;
  readonly now: () => string;
  readonly onShareEnded: (record: ShareEndedRecord) => void;
  readonly broadcast: () => void;
  readonly log?: ShareLog;
};
