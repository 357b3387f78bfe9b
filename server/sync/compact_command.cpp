// "nivora-server compact --data DIR --keep N".
#include "server/sync/compact_command.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "server/clock.hpp"
#include "server/store/sync_log.hpp"

namespace server::sync {

namespace {

// Parses flag and value pairs, opens the store in the data directory and trims its channels inside
// one transaction, then prints how many channels and deletion records came of it. Parsing comes
// first, so a bad command line returns 2 before the store is opened.
struct CompactOptions {
  std::string data_dir;
  std::int64_t keep = -1;
};

bool parse(const std::vector<std::string>& args, CompactOptions& options) {
  // An odd count means a flag lacks its value; refusing it keeps args[i + 1] in range.
  if (args.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const auto& value = args[i + 1];
    if (args[i] == "--data") {
      options.data_dir = value;
    } else if (args[i] == "--keep") {
      const auto [end, ec] =
          std::from_chars(value.data(), value.data() + value.size(), options.keep);
      // The end check refuses trailing characters: "10x" parses as 10 but stops before the x.
      if (ec != std::errc() || end != value.data() + value.size() || options.keep < 0) return false;
    } else {
      return false;
    }
  }
  // A missing --keep leaves -1 and fails here.
  return !options.data_dir.empty() && options.keep >= 0;
}

}  // namespace

int run_compact(const std::vector<std::string>& args) {
  CompactOptions options;
  if (!parse(args, options)) {
    std::fprintf(stderr, "nivora-server: compact wants --data DIR --keep N (N >= 0)\n");
    return 2;
  }
  auto store = store::Store::open(options.data_dir);
  if (!store) {
    std::fprintf(stderr, "nivora-server: %s\n", store.error().c_str());
    return 1;
  }
  try {
    store.value()->begin();
    const auto outcome =
        store::compact_channels(*store.value(), options.keep, iso_of(SystemClock().now_ms()));
    store.value()->commit();
    std::printf("compacted %lld channels into %lld deletion records\n",
                static_cast<long long>(outcome.channels),
                static_cast<long long>(outcome.deletion_records));
    return 0;
  } catch (const std::exception& failure) {
    // Undoes a partly done compaction before the failure is reported.
    store.value()->rollback();
    std::fprintf(stderr, "nivora-server: compact: %s\n", failure.what());
    return 1;
  }
}

}  // namespace server::sync
