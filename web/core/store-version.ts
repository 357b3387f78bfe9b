// The schema version of the local store that this program writes (Parts 1.102, 2.121).
export const storeSchemaVersion = 26;
