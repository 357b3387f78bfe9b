// Tells screen-reader users when sync runs into a problem and when it is
// over; ordinary progress is left unsaid.
const problemKeys: Readonly<Record<string, string>> = { offline: 'sync.offline', error: 'sync.error', signin: 'sync.signIn' };

export function createSyncAnnouncer({ announce, text }: {
  readonly announce: (text: string) => void;
  /** The translated text of a message key. */
  readonly text: (key: string, params?: Record<string, string>) => string;
}) {
  let seen = false;
  let problem: string | null = null;
  const say = (key: string) => announce(text('sync.statusAnnounce', { status: text(key) }));
  return (state: string): void => {
    const key = problemKeys[state];
    if (!seen) {
      seen = true;
      problem = key === undefined ? null : state;
      return;
    }
    if (key !== undefined && state !== problem) {
      problem = state;
      say(key);
    } else if (state === 'synced' && problem !== null) {
      problem = null;
      say('sync.synced');
    } else if (state === 'local') problem = null;
  };
}
