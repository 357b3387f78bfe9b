// What the runner's own test reads of it.
export function failureDigest(output: string): string[];
