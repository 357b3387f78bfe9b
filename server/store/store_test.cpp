// Opening files an older server wrote: the schema moves up and every row stays.
#include "server/store/store.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "server/store/accounts.hpp"
#include "server/store/sessions.hpp"

namespace server::store {
namespace {

// The tables as the first release wrote them, with one account, one used
// recovery code and one session.
constexpr const char* kFirstRelease = R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, display_name TEXT,
  password_hash TEXT NOT NULL, locale TEXT NOT NULL DEFAULT 'en', totp_secret TEXT,
  totp_last_step INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  password_changed_at TEXT, last_signed_in_at TEXT) STRICT;
CREATE TABLE recovery_codes (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, code_hash TEXT NOT NULL,
  used_at INTEGER, PRIMARY KEY (account_id, code_hash)) STRICT;
CREATE TABLE sessions (
  id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  app TEXT NOT NULL, created_at INTEGER NOT NULL, last_used_at INTEGER NOT NULL,
  revoked_at INTEGER) STRICT;
INSERT INTO accounts VALUES ('usr_1', 'old@example.com', 'Old', 'scrypt$x', 'ar', 'JBSWY3DP', 7,
  '2026-01-01T00:00:00.000Z', '2026-01-02T00:00:00.000Z', NULL, NULL);
INSERT INTO recovery_codes VALUES ('usr_1', 'h1', NULL), ('usr_1', 'h2', 5);
INSERT INTO sessions VALUES ('ses_1', 'usr_1', 'desktop', 100, 200, NULL);
)sql";

// Gives each test a folder of its own, made before it runs and removed with everything in it
// afterwards, so a file written by one test is not seen by the next.
class StoreFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nivora-store-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    dir = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Puts SQL straight into server.db without going through Store, so the file can hold a state
  // that Store::open would not write itself. A failed ASSERT here ends this helper, not the test
  // that called it.
  void write(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "server.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // The setup connection is gone before Store::open opens the same file.
    sqlite3_close(db);
  }

  std::filesystem::path dir;
};

TEST_F(StoreFiles, AFirstReleaseFileKeepsItsAccountsAndSessions) {
  write(kFirstRelease);
  // The first opening starts at user_version 0 and runs the migrations; the second must find the
  // saved version and run none, since adding the same column twice would fail.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto store = Store::open(dir);
    ASSERT_TRUE(store.ok()) << store.error();
    const auto account = Accounts(*store.value()).by_email("OLD@example.com");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->display_name, "Old");
    EXPECT_EQ(account->locale, "ar");
    EXPECT_EQ(account->totp_secret, "JBSWY3DP");
    EXPECT_EQ(account->totp_last_step, 7);
    // Of the two codes, h2 has a used_at of 5 and h1 has none, which leaves one.
    EXPECT_EQ(account->recovery_codes_left, 1);
    // The old file has no such column; migration 1 adds it, and its default fills the existing
    // row.
    EXPECT_EQ(account->grammatical_gender, "unspecified");
    EXPECT_FALSE(account->email_verified_at.has_value());
    const auto sessions = Sessions(*store.value()).live("usr_1", 0);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].client.app, "desktop");
    EXPECT_FALSE(sessions[0].client.os.has_value());
    EXPECT_EQ(sessions[0].last_used_at, 200);
  }
}

TEST_F(StoreFiles, RefusesAFileOfANewerServer) {
  // The file holds nothing but a version number. The base tables are still created without
  // trouble, so the refusal comes from the version check in migrate.
  write("PRAGMA user_version = 99;");
  const auto store = Store::open(dir);
  ASSERT_FALSE(store.ok());
  // The word is part of migrate's message, so a failure to open the file for some other reason
  // would not pass.
  EXPECT_NE(store.error().find("newer"), std::string::npos);
}

}  // namespace
}  // namespace server::store
