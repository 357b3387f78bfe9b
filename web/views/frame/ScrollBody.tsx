// A view's scrolling body, which comes back to where it was when the person
// returns to the same history entry.
import { useRef, type HTMLAttributes } from 'react';
import { useScrollMemory } from './use-nav-memory';

export function ScrollBody(props: HTMLAttributes<HTMLDivElement>) {
  const ref = useRef<HTMLDivElement>(null);
  useScrollMemory(ref);
  return <div ref={ref} {...props} />;
}
