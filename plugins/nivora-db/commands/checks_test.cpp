/*
 * Checks the text rules that SQL must pass before it runs, mostly as tables of labelled inputs.
 * The cases cover refused transaction keywords and foreign key writes, the count of statements in
 * a text, and the rewriting of "$n" parameters. They need no database, since the functions look at
 * nothing but the string they are given.
 */
#include "plugins/nivora-db/commands/checks.hpp"

#include <gtest/gtest.h>

namespace nivora_db {
namespace {

// Comments and Unicode blanks may hide a keyword; a longer letter run is another word.
TEST(CheckNoTransactionControl, RefusesTransactionKeywordsAfterIgnorableText) {
  struct Case {
    const char* label;
    std::string sql;
    const char* keyword;  // nullptr: accepted
  } cases[] = {
      {"comment then begin", "/* c */ begin transaction", "BEGIN"},
      {"line comment then commit", "-- x\n  COMMIT", "COMMIT"},
      {"no-break space then end",
       "\xC2\xA0"
       "END TRANSACTION",
       "END"},
      {"rollback to", "ROLLBACK TO g0", "ROLLBACK"},
      {"savepoint", "savepoint s", "SAVEPOINT"},
      {"release", "RELEASE s", "RELEASE"},
      {"longer word", "ENDING", nullptr},
      {"select", "SELECT 'BEGIN'", nullptr},
      {"unterminated comment only", "/* BEGIN", nullptr},
      {"empty", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = check_no_transaction_control(c.sql);
    // An accepted text has no error to read, so the loop moves on before the checks on the
    // message.
    if (c.keyword == nullptr) {
      EXPECT_TRUE(r);
      continue;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::unsupported);
    EXPECT_EQ(r.error().message,
              std::string("SqlExecutor: ") + c.keyword + " is not accepted from JS");
  }
}

// The text check only knows the plain spellings; the authorizer stops the rest.
TEST(CheckNoTransactionControl, RefusesPlainForeignKeyWritesAndLetsReadsThrough) {
  struct Case {
    const char* label;
    const char* sql;
    bool refused;
  } cases[] = {
      {"assign", "PRAGMA foreign_keys = OFF", true},
      {"schema prefix", "pragma main.foreign_keys=0", true},
      {"parentheses", "PRAGMA foreign_keys(0)", true},
      {"read", "PRAGMA foreign_keys", false},
      {"check", "PRAGMA foreign_key_check", false},
      {"journal mode", "PRAGMA journal_mode = WAL", false},
      {"comment bypass", "PRAGMA/**/foreign_keys=OFF", false},
      {"quoted bypass", "PRAGMA \"foreign_keys\" = OFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = check_no_transaction_control(c.sql);
    EXPECT_EQ(!r.ok(), c.refused);
    if (!r) {
      EXPECT_EQ(r.error().message, "SqlExecutor: PRAGMA is not accepted from JS");
    }
  }
}

TEST(CheckSingleStatement, TellsOneStatementFromTwo) {
  // The SQL is a std::string because two rows hold a NUL byte, where a plain C string would end.
  // Their lengths are therefore given by hand: "SELECT 1;" is 9 bytes, the NUL 1 and " DROP TABLE
  // x" 13, which makes 23. A NUL is no blank, so after a ";" it counts as further text.
  struct Case {
    const char* label;
    std::string sql;
    bool one;
  } cases[] = {
      {"plain", "SELECT 1", true},
      {"trailing semicolons and comment", "SELECT 1;  -- done\n;", true},
      {"semicolon in a string", "SELECT 'a;b' || 'c'", true},
      {"trigger body",
       "CREATE TRIGGER t AFTER INSERT ON x BEGIN UPDATE x SET a = 1; DELETE FROM y; END", true},
      {"two statements", "SELECT 1; SELECT 2", false},
      {"second after comment", "SELECT 1; /* c */ DROP TABLE x", false},
      {"nul after semicolon", std::string("SELECT 1;\0 DROP TABLE x", 23), false},
      // The rows below follow sqlite3_complete's tokens: quotes, comments, trigger bodies.
      {"nul before the semicolon", std::string("SELECT '\0'; SELECT 2", 21), true},
      {"semicolons in quoted names", "SELECT \"a;b\", [c;d], `e;f` FROM x", true},
      {"semicolon in a line comment", "SELECT 1 -- a; b\n", true},
      {"unterminated block comment", "SELECT 1; /* SELECT 2", true},
      {"statement after a trigger",
       "CREATE TEMP TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; END; "
       "SELECT 2",
       false},
      {"explain then another", "EXPLAIN SELECT 1; SELECT 2", false},
      {"doubled quote", "SELECT 'it''s;'; SELECT 2", false},
      // Long texts full of ";" are judged in one pass, not once per ";".
      {"40,000 semicolons in a string", "SELECT '" + std::string(40000, ';') + "'", true},
      {"a second statement after them", "SELECT '" + std::string(40000, ';') + "'; SELECT 2",
       false},
      {"40,000 trailing semicolons", "SELECT 1" + std::string(40000, ';'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = check_single_statement(c.sql);
    // The label and not the SQL goes into the trace, which keeps a failure readable for the rows
    // with 40,000 semicolons.
    EXPECT_EQ(r.ok(), c.one);
    if (!r) {
      EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
      EXPECT_EQ(r.error().message, "one statement per call");
    }
  }
}

TEST(RewritePlaceholders, TurnsDollarDigitsIntoQuestionMarks) {
  // Only the "$" changes, so a number of several digits stays whole.
  EXPECT_EQ(rewrite_placeholders("a = $1 AND b = $12"), "a = ?1 AND b = ?12");
  // The first "$" is followed by another "$" and not by a digit, so it stays.
  EXPECT_EQ(rewrite_placeholders("$$1"), "$?1");
  // Quotes make no difference to the rewriting, so the "$1" inside the string literal changes too.
  // "$a" has no digit and the last "$" has nothing after it, so both are kept.
  EXPECT_EQ(rewrite_placeholders("'$1' $a $"), "'?1' $a $");
}

}  // namespace
}  // namespace nivora_db
