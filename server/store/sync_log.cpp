// The sync channels.
#include "server/store/sync_log.hpp"

namespace server::store {

// Keeps one channel's numbered change log in SQLite, and shortens the logs of channels that have
// grown past a given length. An append takes the next seq from the channel's row, writes the log
// entry under it and points the row's entry in sync_rows at it; readers start from sync_rows and
// so meet just the newest change of a row. Compaction then moves old tombstones to sync_deletions
// and drops log entries that sync_rows no longer points at. No transaction is opened here: a
// caller that needs the statements of an append or a compaction to stand or fall together wraps
// them in the store's begin and commit.
ChannelMarks SyncLog::marks() {
  Stmt s(store_.raw(), "SELECT head_seq, oldest_seq FROM sync_channels WHERE channel = ?1");
  s.bind(1, channel_);
  if (!s.step()) return {};
  return {s.integer(0), s.integer(1)};
}

// Answered from sync_rows alone, which carries copies of the time and origin for this purpose.
// Once compaction has turned a deleted row into a deletion record, the answer is empty, just as
// for a row never seen.
std::optional<RowVersion> SyncLog::version_of(const std::string& entity, const std::string& id) {
  Stmt s(store_.raw(),
         "SELECT updated_at, origin FROM sync_rows WHERE channel = ?1 AND entity = ?2 AND id = ?3");
  s.bind(1, channel_).bind(2, entity).bind(3, id);
  if (!s.step()) return std::nullopt;
  return RowVersion{s.text(0), s.text(1)};
}

std::int64_t SyncLog::append(const LoggedChange& change) {
  // The first write to a channel creates its row with both marks at 0; later writes leave it
  // alone. The UPDATE below relies on the row being there.
  Stmt(store_.raw(), "INSERT INTO sync_channels (channel) VALUES (?1) ON CONFLICT DO NOTHING")
      .bind(1, channel_)
      .run();
  // Raising and reading the head in one statement gives the change a seq of its own. A new channel
  // goes from 0 to 1, so 0 is free to mean "from the start". The seq inside `change` is not used.
  Stmt next(store_.raw(),
            "UPDATE sync_channels SET head_seq = head_seq + 1 WHERE channel = ?1 "
            "RETURNING head_seq");
  next.bind(1, channel_);
  if (!next.step()) throw StoreFailure("sync channel vanished: " + channel_);
  const std::int64_t seq = next.integer(0);
  // Runs the UPDATE to its end; stopping after its first row would leave it in progress during the
  // inserts below.
  while (next.step()) {
  }
  Stmt(store_.raw(),
       "INSERT INTO sync_log (channel, seq, entity, id, op, data, updated_at, origin) "
       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .bind(1, channel_)
      .bind(2, seq)
      .bind(3, change.entity)
      .bind(4, change.id)
      .bind(5, change.op)
      .bind(6, change.data)
      .bind(7, change.updated_at)
      .bind(8, change.origin)
      .run();
  // One entry per (entity, id): if a row was logged at seq 4 and now at 9, the entry moves to 9
  // and log entry 4 stays, superseded, until compaction.
  Stmt(store_.raw(),
       "INSERT INTO sync_rows (channel, entity, id, seq, updated_at, origin) "
       "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (channel, entity, id) DO UPDATE SET "
       "seq = excluded.seq, updated_at = excluded.updated_at, origin = excluded.origin")
      .bind(1, channel_)
      .bind(2, change.entity)
      .bind(3, change.id)
      .bind(4, seq)
      .bind(5, change.updated_at)
      .bind(6, change.origin)
      .run();
  return seq;
}

// A row changed several times comes once, at its last seq: with A at 1 and 3 and B at 2, reading
// after 0 gives B at 2, then A at 3. The last seq returned serves as `since` for the next page.
std::vector<LoggedChange> SyncLog::newest_after(std::int64_t since, std::int64_t limit) {
  Stmt s(store_.raw(),
         "SELECT r.seq, r.entity, r.id, l.op, l.data, l.updated_at, l.origin FROM sync_rows r "
         "JOIN sync_log l ON l.channel = r.channel AND l.seq = r.seq "
         "WHERE r.channel = ?1 AND r.seq > ?2 ORDER BY r.seq LIMIT ?3");
  s.bind(1, channel_).bind(2, since).bind(3, limit);
  std::vector<LoggedChange> changes;
  while (s.step()) {
    changes.push_back(
        {s.integer(0), s.text(1), s.text(2), s.text(3), s.text_or_null(4), s.text(5), s.text(6)});
  }
  return changes;
}

std::vector<DeletionRecord> SyncLog::deletions_after(std::int64_t since, std::int64_t limit) {
  Stmt s(store_.raw(),
         "SELECT seq, entity, id, deleted_at FROM sync_deletions "
         "WHERE channel = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3");
  s.bind(1, channel_).bind(2, since).bind(3, limit);
  std::vector<DeletionRecord> records;
  while (s.step()) records.push_back({s.integer(0), s.text(1), s.text(2), s.text(3)});
  return records;
}

// Counts rows, not log entries. A delete counts while it is still in sync_rows, but no longer once
// it is a deletion record.
ChangeCount SyncLog::count_after(std::int64_t since) {
  Stmt s(store_.raw(),
         "SELECT count(*), count(*) FILTER (WHERE entity = 'task') FROM sync_rows "
         "WHERE channel = ?1 AND seq > ?2");
  s.bind(1, channel_).bind(2, since);
  if (!s.step()) return {};
  return {s.integer(0), s.integer(1)};
}

namespace {

// Turns the channel's tombstones at or below `cut` into deletion records and
// drops them and every superseded log entry below the cut; how many records.
std::int64_t compact_channel(sqlite3* db, const std::string& channel, std::int64_t cut,
                             const std::string& now_iso) {
  // The time of deletion is the row's own deleted_at, else the change's updated_at, else ?3.
  // nullif is needed because an empty updated_at would otherwise be taken as a time.
  Stmt(db,
       "INSERT INTO sync_deletions (channel, seq, entity, id, deleted_at) "
       "SELECT r.channel, r.seq, r.entity, r.id, "
       "coalesce(json_extract(l.data, '$.deleted_at'), nullif(l.updated_at, ''), ?3) "
       "FROM sync_rows r JOIN sync_log l ON l.channel = r.channel AND l.seq = r.seq "
       "WHERE r.channel = ?1 AND r.seq <= ?2 "
       "AND (l.op = 'delete' OR json_extract(l.data, '$.deleted_at') IS NOT NULL)")
      .bind(1, channel)
      .bind(2, cut)
      .bind(3, now_iso)
      .run();
  // Read at once, because the deletes below would replace this count with their own.
  const std::int64_t records = sqlite3_changes(db);
  // Finds the tombstones by the records just inserted, so it has to follow that insert. Live rows
  // below the cut stay.
  Stmt(db,
       "DELETE FROM sync_rows WHERE channel = ?1 AND seq <= ?2 "
       "AND seq IN (SELECT seq FROM sync_deletions WHERE channel = ?1)")
      .bind(1, channel)
      .bind(2, cut)
      .run();
  // Depends on sync_rows being trimmed first. A live row last changed long ago keeps its log
  // entry, however old, since newest_after still joins to it.
  Stmt(db,
       "DELETE FROM sync_log WHERE channel = ?1 AND seq <= ?2 "
       "AND seq NOT IN (SELECT seq FROM sync_rows WHERE channel = ?1)")
      .bind(1, channel)
      .bind(2, cut)
      .run();
  Stmt(db, "UPDATE sync_channels SET oldest_seq = ?2 WHERE channel = ?1")
      .bind(1, channel)
      .bind(2, cut)
      .run();
  return records;
}

}  // namespace

CompactOutcome compact_channels(Store& store, std::int64_t keep, const std::string& now_iso) {
  // The cuts are gathered and the SELECT closed before any channel is compacted, because
  // compaction updates the table that the SELECT reads.
  std::vector<std::pair<std::string, std::int64_t>> cuts;
  {
    // With a head of 120 and `keep` 100 the cut is 20, leaving seqs 21 to 120 whole. A channel
    // with no more than `keep` changes gets a cut of 0 or less and is passed over, as is one
    // already compacted to its cut.
    Stmt s(store.raw(),
           "SELECT channel, head_seq - ?1 FROM sync_channels WHERE head_seq - ?1 > oldest_seq");
    s.bind(1, keep);
    while (s.step()) cuts.emplace_back(s.text(0), s.integer(1));
  }
  CompactOutcome outcome;
  for (const auto& [channel, cut] : cuts) {
    outcome.deletion_records += compact_channel(store.raw(), channel, cut, now_iso);
    ++outcome.channels;
  }
  return outcome;
}

}  // namespace server::store
