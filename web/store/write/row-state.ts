// The known state of one row while an apply call composes its statements.
export interface RowState {
  exists: boolean;
  live: boolean;
  values: Record<string, unknown>;
}
