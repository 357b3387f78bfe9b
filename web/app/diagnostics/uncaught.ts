// Uncaught errors reach the log only in redacted form: a known name, a
// message kept only when it is one of a few harmless browser texts, and
// stack lines reduced to their line numbers.
import { isUlid } from './api-error';

export type SanitizedError = { readonly name: string; readonly message: string; readonly stack: string };
export type ErrorScope = 'window' | 'route' | 'section' | 'panel' | 'background' | 'support' | 'clipboard';
export type ErrorLogger = (message: string, error: Error) => void;

export const REDACTED = '‹redacted›';

const KNOWN_NAMES = new Set([
  'Error', 'TypeError', 'RangeError', 'ReferenceError', 'SyntaxError', 'URIError', 'EvalError', 'AggregateError',
  'AbortError', 'TimeoutError', 'NetworkError',
]);

// Order matters: quotes first, so a quoted URL or path goes as one piece.
const REDACTIONS: readonly RegExp[] = [
  /"[^"\n]*"|'[^'\n]*'|`[^`\n]*`|“[^”\n]*”|‘[^’\n]*’|«[^»\n]*»/g,
  /\b(?:https?|file):\/\/\S*|\bmailto:\S*/gi,
  /[^\s@]+@[^\s@]+\.[^\s@]+/g,
  /\bbearer\s+\S+|\b(?:token|pin|password|key|secret)\s*[:=]\s*\S+/gi,
  /(?:\b[A-Za-z]:[\\/]|\/)\S+/g,
];

const KEPT_MESSAGES = new Set(['Failed to fetch', 'Network request failed', 'Load failed', 'ResizeObserver loop limit exceeded']);
const PROPERTY_OF_NOTHING = new RegExp(`^Cannot read properties of (?:undefined|null) \\(reading ${REDACTED}\\)$`);

const field = (value: unknown, key: 'name' | 'message' | 'stack'): string => {
  if (typeof value !== 'object' || value === null) return '';
  try {
    const v = (value as Record<string, unknown>)[key];
    return typeof v === 'string' ? v : '';
  } catch {
    return '';
  }
};

export function redactMessage(message: string): string {
  const redacted = REDACTIONS.reduce((text, pattern) => text.replace(pattern, REDACTED), message);
  return KEPT_MESSAGES.has(redacted) || PROPERTY_OF_NOTHING.test(redacted) ? redacted : REDACTED;
}

function redactStack(stack: string): string {
  return stack
    .split('\n')
    .slice(1)
    .map((line) => line.trim())
    .filter((line) => line.startsWith('at'))
    .map((line) => `at ${REDACTED}${/(:\d+(?::\d+)?)\)?$/.exec(line)?.[1] ?? ''}`)
    .join('\n');
}

export function sanitizeError(error: unknown): SanitizedError {
  const name = field(error, 'name');
  return {
    name: KNOWN_NAMES.has(name) ? name : 'Error',
    message: redactMessage(field(error, 'message')),
    stack: redactStack(field(error, 'stack')),
  };
}

export function logUncaught(
  scope: string,
  error: unknown,
  requestId?: string | null,
  logger: ErrorLogger = (m, e) => console.error(m, e),
): void {
  const clean = sanitizeError(error);
  const logged = new Error(clean.message);
  logged.name = clean.name;
  logged.stack = `${clean.name}: ${clean.message}\n${clean.stack}`;
  logger(`[${scope}] an uncaught error was caught${isUlid(requestId) ? ` ${requestId}` : ''}`, logged);
}

const AREAS = new Set(['window', 'route', 'section', 'panel']);

export function reportUncaught(area: string, error: unknown, logger?: ErrorLogger): void {
  logUncaught(AREAS.has(area) ? area : 'background', error, null, logger);
}
