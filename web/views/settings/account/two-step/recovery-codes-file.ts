// The recovery codes as the text that is copied and saved: one code a line,
// in the order received, without a line feed after the last.
export const RECOVERY_CODES_FILE = 'nivora-recovery-codes.txt';
export const RECOVERY_CODES_TYPE = 'text/plain;charset=utf-8';

export const recoveryCodesText = (codes: readonly string[]): string => codes.join('\n');

export const recoveryCodesBytes = (codes: readonly string[]): Uint8Array => new TextEncoder().encode(recoveryCodesText(codes));
