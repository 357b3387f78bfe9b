// Starts a window part whose code sits in a chunk of its own, once that chunk
// has loaded; the part's stop runs on unmount, and a part whose code arrives
// after the unmount never starts.
type Stop = (() => void) | null | undefined;

export function mountLater(load: () => Promise<() => Stop>): () => void {
  let stop: Stop;
  let live = true;
  load().then(
    (start) => {
      if (live) stop = start();
    },
    (error: unknown) => console.error('[shell] a window part failed to load', error),
  );
  return () => {
    live = false;
    if (typeof stop === 'function') stop();
  };
}
