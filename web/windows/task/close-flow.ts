// A task window closes only after its editor's pending edits went out: the
// close waits for the editor's flush, then asks the host, which lets the main
// window check every write first. A refusal comes back as an event and is
// offered again as a retry.
type Log = (message: string, detail?: unknown) => void;

export type FlushRecord = {
  readonly flush: () => Promise<void>;
  /** Field writes that failed. */
  readonly failed: () => number;
  readonly retry: () => Promise<void>;
};

export type CloseFlowDeps = {
  /** The platform's close of this window, or null without windows. */
  readonly close: (() => Promise<void>) | null;
  /** The window's title for the refusal message, or null. */
  readonly title: () => string | null;
  readonly error: (input: { readonly key: string; readonly params?: Record<string, unknown>; readonly group?: string; readonly retry?: () => void }) => unknown;
  readonly log?: Log;
};

const consoleWarn: Log = (message, detail) => console.warn(message, detail ?? '');

/** The failed writes in what the editor lends: its snapshot's failed list, or a record of unsaved values. */
export const failedCountOf = (snapshot: unknown): number => {
  if (snapshot === null || typeof snapshot !== 'object') return 0;
  const failed = (snapshot as { failed?: unknown }).failed;
  return Array.isArray(failed) ? failed.length : Object.keys(snapshot).length;
};

export function createCloseFlow(deps: CloseFlowDeps) {
  const log = deps.log ?? consoleWarn;
  let record: FlushRecord | null = null;
  let refusals = 0;

  const askHost = async () => {
    try {
      await deps.close?.();
    } catch (error) {
      log('[task window] the window could not be closed', error);
      deps.error({ key: 'admin.err.generic' });
    }
  };
  const settleFailed = async (steps: () => Promise<void>): Promise<number> => {
    try {
      await steps();
      return record?.failed() ?? 0;
    } catch {
      return 1;
    }
  };

  const refused = () => {
    refusals += 1;
    const title = deps.title();
    const retry = () => void retryClose();
    if (title) deps.error({ key: 'toast.saveFailed', params: { title: { u: title } }, group: 'task-window:close', retry });
    else deps.error({ key: 'admin.err.generic', retry });
  };

  async function retryClose(): Promise<void> {
    const held = record;
    if (!held || !deps.close) return;
    const failed = await settleFailed(async () => {
      await held.retry();
      await held.flush();
    });
    if (failed === 0) await askHost();
    else refused();
  }

  return {
    /** The editor's flush; the returned function drops it only while it is still the registered one. */
    register(next: FlushRecord): () => void {
      record = next;
      return () => {
        if (record === next) record = null;
      };
    },
    /** Flushes what the editor holds, then asks the host to close, whatever the flush left. */
    async request(): Promise<void> {
      if (!deps.close) return;
      const held = record;
      if (held) await settleFailed(held.flush);
      await askHost();
    },
    /** The host refused the close (the main window found unsaved writes). */
    refused,
    retry: retryClose,
    refusals: () => refusals,
  };
}

export type CloseFlow = ReturnType<typeof createCloseFlow>;
