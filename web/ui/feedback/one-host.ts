// One feedback host per document: the first to mount owns the window.
import { useEffect, useState } from 'react';

const owners = new WeakMap<Document, object>();

/** Whether this host may render; a second host in the same document renders nothing. */
export function useSoleHost(doc: Document): boolean {
  const [token] = useState(() => ({}));
  const [blocked, setBlocked] = useState(() => owners.has(doc) && owners.get(doc) !== token);
  useEffect(() => {
    const owner = owners.get(doc);
    if (owner && owner !== token) {
      if (import.meta.env.DEV) console.error('FeedbackHost: a window mounts exactly one feedback host');
      setBlocked(true);
      return;
    }
    owners.set(doc, token);
    return () => {
      if (owners.get(doc) === token) owners.delete(doc);
    };
  }, [doc, token]);
  return !blocked;
}
