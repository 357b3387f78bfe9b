// A number field of the repeat builder: valid text applies as it is typed;
// a commit resets the text and refuses a value outside 1 to 999.
import { useRef, useState } from 'react';
import { boundedValue } from './repeat-state';

export function useBoundedNumber(value: number, apply: (n: number) => void, parseNumber: (text: string) => number | undefined) {
  const [text, setText] = useState<string | null>(null);
  const [error, setError] = useState(false);
  // A step button reports its text and commits in one go, ahead of the render.
  const latest = useRef<string | null>(null);
  return {
    text: text ?? String(value),
    error,
    onValueChange(next: string) {
      latest.current = next;
      setText(next);
      const n = boundedValue(next, parseNumber);
      if (n !== null) {
        setError(false);
        apply(n);
      }
    },
    onCommit() {
      const typed = latest.current;
      latest.current = null;
      setText(null);
      if (typed === null) return;
      const n = boundedValue(typed, parseNumber);
      setError(n === null);
      if (n !== null) apply(n);
    },
  };
}
