// Builders of the account service's records for tests, with defaults; a case
// states only the fields that matter to it.
const stamp = '2026-01-01T00:00:00.000Z';

export const makeUser = (over: Record<string, unknown> = {}) => ({
  id: 'u1', username: 'ana', email: 'ana@example.com', role: 'user', status: 'active', displayName: 'Ana', mfaEnabled: false,
  createdAt: stamp, updatedAt: stamp, passwordChangedAt: null, lastSignedInAt: null, emailVerifiedAt: null,
  recoveryCodesLeft: 0, grammaticalGender: 'unspecified', locale: 'en', digits: 'latn', notifySharingEmails: true, ...over,
});

export const makeSession = (over: Record<string, unknown> = {}) => ({
  id: 's1', userId: 'u1', app: 'desktop', appVersion: null, clientName: null, clientVersion: null, os: 'linux', device: null,
  userAgent: null, createdAt: stamp, lastUsedAt: stamp, expiresAt: '2026-02-01T00:00:00.000Z', current: false, ...over,
});

export const makePasskey = (over: Record<string, unknown> = {}) => ({ id: 'p1', name: 'Laptop', createdAt: stamp, lastUsedAt: null, ...over });
