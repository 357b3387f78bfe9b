// Holding host event subscriptions that may arrive late: one record for a
// group of them, so a drop releases them all, even those still arriving.
export type Unlisten = () => void;
export type LinkListen = (event: string, listener: (payload: unknown) => void) => Unlisten | Promise<Unlisten>;

export type LinkSubscription = { dropped: boolean; stops: Unlisten[] };

function keep(record: LinkSubscription, unlisten: Unlisten | Promise<Unlisten>, onFail: (error: unknown) => void): void {
  const hold = (stop: Unlisten) => (record.dropped ? stop() : void record.stops.push(stop));
  if (typeof unlisten === 'function') hold(unlisten);
  else unlisten.then(hold, onFail);
}

/** Subscribes `handler` to `event` under `record`; a refusal, now or later, goes to `onFail`. */
export function attemptListen(record: LinkSubscription, listen: LinkListen, event: string, handler: (payload: unknown) => void, onFail: (error: unknown) => void): void {
  try {
    keep(record, listen(event, handler), onFail);
  } catch (error) {
    onFail(error);
  }
}

export function dropSubscription(record: LinkSubscription): void {
  record.dropped = true;
  for (const stop of record.stops.splice(0)) stop();
}
