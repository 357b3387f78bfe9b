// Tag name normalisation and the hash-derived ids of tags and dependencies.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';
import { dropArabicMarks } from './text-fold';

const WHITE_RUNS = /\s+/g;

const encoder = new TextEncoder();

/**
 * The name two devices agree on: NFKC, locale-neutral lower case, Arabic
 * marks removed, white space collapsed and trimmed.
 */
export function normalizeTagName(name: string): string {
  return dropArabicMarks(name.normalize('NFKC').toLowerCase()).replace(WHITE_RUNS, ' ').trim();
}

/** First 24 hex digits of SHA-256 over UTF-8; lone surrogates encode as U+FFFD. */
function digest24(text: string): string {
  // TextEncoder encodes a lone surrogate as U+FFFD, as the ids require.
  return bytesToHex(sha256(encoder.encode(text))).slice(0, 24);
}

export function tagIdOf(name: string): string {
  return `tg_${digest24(normalizeTagName(name))}`;
}

export function dependencyIdOf(predecessorId: string, successorId: string): string {
  return `dep_${digest24(`${predecessorId}|${successorId}`)}`;
}
