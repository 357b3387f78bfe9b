// The sync channels: per channel an append-only log of accepted changes by
// seq, the newest change of each (entity, id), the deletion records left by
// compaction, and the oldest seq whose history is still whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.hpp"

namespace server::store {

/// One change as the log keeps it; `data` is the row's JSON text for a put.
struct LoggedChange {
  std::int64_t seq = 0;
  std::string entity;
  std::string id;
  std::string op;  // "put" or "delete"
  std::optional<std::string> data;
  std::string updated_at;
  std::string origin;
};

struct RowVersion {
  std::string updated_at;
  std::string origin;
};

struct ChannelMarks {
  /// The seq of the last accepted change; 0 for a channel never written.
  std::int64_t head_seq = 0;
  /// Cursors below this (but above 0) have lost history to compaction.
  std::int64_t oldest_seq = 0;
};

struct DeletionRecord {
  std::int64_t seq = 0;
  std::string entity;
  std::string id;
  std::string deleted_at;
};

struct ChangeCount {
  std::int64_t changes = 0;
  std::int64_t tasks = 0;
};

class SyncLog {
 public:
  SyncLog(Store& store, std::string channel) : store_(store), channel_(std::move(channel)) {}

  ChannelMarks marks();
  /// The version of the row's newest change; empty when the channel has none.
  std::optional<RowVersion> version_of(const std::string& entity, const std::string& id);
  /// Logs an accepted change as the row's newest; answers its seq.
  std::int64_t append(const LoggedChange& change);
  /// The newest change of each row changed after `since`, by seq, at most `limit`.
  std::vector<LoggedChange> newest_after(std::int64_t since, std::int64_t limit);
  /// Deletion records after `since`, by seq, at most `limit`.
  std::vector<DeletionRecord> deletions_after(std::int64_t since, std::int64_t limit);
  /// How many rows, and how many of them tasks, changed after `since`.
  ChangeCount count_after(std::int64_t since);

 private:
  Store& store_;
  std::string channel_;
};

struct CompactOutcome {
  std::int64_t channels = 0;
  std::int64_t deletion_records = 0;
};

/// In every channel, keeps the last `keep` seqs whole: older tombstones
/// (deletes, and puts whose row has "deleted_at") become deletion records,
/// older superseded log entries go, and the oldest kept seq rises. A
/// deletion record without a time of its own takes `now_iso`.
CompactOutcome compact_channels(Store& store, std::int64_t keep, const std::string& now_iso);

}  // namespace server::store
