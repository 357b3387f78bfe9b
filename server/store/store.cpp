// The server's storage file and its schema.
#include "server/store/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include <system_error>

namespace server::store {

namespace {

// Tokens, codes and challenges are kept only as SHA-256 digests of the text the
// client holds; a copy of this file opens no account.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  display_name TEXT,
  password_hash TEXT NOT NULL,
  locale TEXT NOT NULL DEFAULT 'en',
  totp_secret TEXT,
  totp_last_step INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  password_changed_at TEXT,
  last_signed_in_at TEXT
) STRICT;
CREATE TABLE IF NOT EXISTS recovery_codes (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  used_at INTEGER,
  PRIMARY KEY (account_id, code_hash)
) STRICT;
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  app TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_used_at INTEGER NOT NULL,
  revoked_at INTEGER
) STRICT;
CREATE TABLE IF NOT EXISTS access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
) STRICT;
CREATE TABLE IF NOT EXISTS refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used_at INTEGER,
  successor BLOB
) STRICT;
CREATE TABLE IF NOT EXISTS auth_codes (
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  client_id TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  challenge TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
) STRICT;
CREATE TABLE IF NOT EXISTS mfa_challenges (
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
) STRICT;
CREATE TABLE IF NOT EXISTS throttle_events (
  key TEXT NOT NULL,
  at INTEGER NOT NULL
) STRICT;
CREATE INDEX IF NOT EXISTS throttle_events_key ON throttle_events(key, at);
)sql";

// Each step brings a file of the previous version one version up; "user_version"
// counts the steps run. Steps only add, so an older file keeps every row.
constexpr const char* kMigrations[] = {
    // 1: the account page: pronoun, e-mail verification, two-step enrolment,
    // and what a session's client said about itself.
    R"sql(
ALTER TABLE accounts ADD COLUMN grammatical_gender TEXT NOT NULL DEFAULT 'unspecified';
ALTER TABLE accounts ADD COLUMN email_verified_at TEXT;
ALTER TABLE accounts ADD COLUMN email_verify_sent_at INTEGER;
ALTER TABLE accounts ADD COLUMN totp_pending_secret TEXT;
ALTER TABLE sessions ADD COLUMN app_version TEXT;
ALTER TABLE sessions ADD COLUMN client_name TEXT;
ALTER TABLE sessions ADD COLUMN client_version TEXT;
ALTER TABLE sessions ADD COLUMN os TEXT;
ALTER TABLE sessions ADD COLUMN device TEXT;
ALTER TABLE sessions ADD COLUMN user_agent TEXT;
)sql",
    // 2: sync channels. The log keeps every accepted change by seq; sync_rows
    // points at the newest change of each row; compaction turns old tombstones
    // into deletion records and raises oldest_seq. An account's channel ends
    // with the account.
    R"sql(
CREATE TABLE sync_channels (
  channel TEXT PRIMARY KEY,
  head_seq INTEGER NOT NULL DEFAULT 0,
  oldest_seq INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE TABLE sync_log (
  channel TEXT NOT NULL,
  seq INTEGER NOT NULL,
  entity TEXT NOT NULL,
  id TEXT NOT NULL,
  op TEXT NOT NULL,
  data TEXT,
  updated_at TEXT NOT NULL,
  origin TEXT NOT NULL,
  PRIMARY KEY (channel, seq)
) STRICT;
CREATE TABLE sync_rows (
  channel TEXT NOT NULL,
  entity TEXT NOT NULL,
  id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  updated_at TEXT NOT NULL,
  origin TEXT NOT NULL,
  PRIMARY KEY (channel, entity, id)
) STRICT;
CREATE UNIQUE INDEX sync_rows_by_seq ON sync_rows(channel, seq);
CREATE TABLE sync_deletions (
  channel TEXT NOT NULL,
  seq INTEGER NOT NULL,
  entity TEXT NOT NULL,
  id TEXT NOT NULL,
  deleted_at TEXT NOT NULL,
  PRIMARY KEY (channel, seq)
) STRICT;
CREATE TRIGGER sync_channel_ends_with_account AFTER DELETE ON accounts BEGIN
  DELETE FROM sync_log WHERE channel = 'account:' || old.id;
  DELETE FROM sync_rows WHERE channel = 'account:' || old.id;
  DELETE FROM sync_deletions WHERE channel = 'account:' || old.id;
  DELETE FROM sync_channels WHERE channel = 'account:' || old.id;
END;
)sql",
    // 3: shares of a list or project. A stopped share keeps its row so its
    // members learn it ended; its channel goes. A member who left or was
    // removed keeps a row with removed_at, which tells "removed" from
    // "stopped". Invites are codes (kind 'code') or e-mail invitations
    // (kind 'email'); codes are random, never secret-bearing.
    R"sql(
CREATE TABLE shares (
  id TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  entity TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  title TEXT NOT NULL,
  created_at TEXT NOT NULL,
  stopped_at TEXT
) STRICT;
CREATE INDEX shares_by_owner ON shares(owner_id, entity_id);
CREATE TABLE share_members (
  share_id TEXT NOT NULL REFERENCES shares(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  joined_at TEXT NOT NULL,
  removed_at TEXT,
  PRIMARY KEY (share_id, account_id)
) STRICT;
CREATE INDEX share_members_by_account ON share_members(account_id);
CREATE TABLE share_invites (
  code TEXT PRIMARY KEY,
  share_id TEXT NOT NULL REFERENCES shares(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  role TEXT NOT NULL,
  email TEXT COLLATE NOCASE,
  max_uses INTEGER,
  uses INTEGER NOT NULL DEFAULT 0,
  expires_at TEXT,
  invited_by TEXT NOT NULL,
  created_at TEXT NOT NULL,
  revoked_at TEXT,
  accepted_at TEXT,
  declined_at TEXT
) STRICT;
CREATE INDEX share_invites_by_share ON share_invites(share_id);
CREATE INDEX share_invites_by_email ON share_invites(email);
CREATE TRIGGER share_channel_ends_with_share AFTER DELETE ON shares BEGIN
  DELETE FROM sync_log WHERE channel = 'share:' || old.id;
  DELETE FROM sync_rows WHERE channel = 'share:' || old.id;
  DELETE FROM sync_deletions WHERE channel = 'share:' || old.id;
  DELETE FROM sync_channels WHERE channel = 'share:' || old.id;
END;
)sql",
};

int user_version(sqlite3* db) {
  Stmt s(db, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void migrate(sqlite3* db) {
  constexpr int kLatest = static_cast<int>(std::size(kMigrations));
  const int from = user_version(db);
  if (from > kLatest) {
    throw StoreFailure("server.db is of a newer version (" + std::to_string(from) +
                       "); this server knows up to " + std::to_string(kLatest));
  }
  for (int version = from; version < kLatest; ++version) {
    // One transaction per step: a crash leaves the file at a whole version.
    exec(db, "BEGIN IMMEDIATE");
    try {
      exec(db, kMigrations[version]);
      exec(db, ("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
      exec(db, "COMMIT");
    } catch (const StoreFailure&) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

}  // namespace

common::Result<std::unique_ptr<Store>, std::string> Store::open(
    const std::filesystem::path& data_dir) {
  std::error_code ec;
  // Only a folder made here is narrowed: --data may name one the user owns for more.
  if (std::filesystem::create_directories(data_dir, ec)) ::chmod(data_dir.c_str(), 0700);
  if (ec) return common::err("create " + data_dir.string() + ": " + ec.message());
  const auto file = data_dir / "server.db";
  // The file holds two-step secrets: made private before SQLite first writes it.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return common::err("open " + file.string() + ": " + std::strerror(errno));
  ::close(fd);
  try {
    auto db = open_database(file);
    exec(db.get(), kSchema);
    migrate(db.get());
    return std::unique_ptr<Store>(new Store(std::move(db)));
  } catch (const StoreFailure& failure) {
    return common::err(std::string(failure.what()));
  }
}

void Store::begin() { exec(db_.get(), "BEGIN IMMEDIATE"); }

void Store::commit() { exec(db_.get(), "COMMIT"); }

void Store::rollback() noexcept {
  if (sqlite3_get_autocommit(db_.get()) == 0) {
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace server::store
