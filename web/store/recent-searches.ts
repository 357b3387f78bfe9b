// The places a user opened from search, kept per data source on this device.
import { z } from 'zod';
import { readRecentSearches, recentSearchesKey, withRecentSearch, type RecentSearch } from '../core/search';
import type { DeviceStorage, WriteResult } from './device-storage';

// Entries of the wrong shape are dropped one by one instead of losing the list.
const recentSchema = z.unknown().transform((value) => readRecentSearches(value));

export function recentSearches(storage: DeviceStorage, source: string): RecentSearch[] {
  return storage.read(recentSearchesKey(source), recentSchema, []);
}

export function rememberSearch(storage: DeviceStorage, source: string, entry: RecentSearch): WriteResult {
  return storage.write(recentSearchesKey(source), withRecentSearch(recentSearches(storage, source), entry));
}
