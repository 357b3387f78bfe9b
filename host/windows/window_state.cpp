// The window-state file: JSON keyed by label, replaced atomically.
#include "host/windows/window_state.hpp"

#include "host/common/regular_file.hpp"
#include "host/framework/app.hpp"
#include "host/framework/atomic_file.hpp"

namespace windows::window_state {
namespace {

// With exceptions turned off, bad JSON parses to a discarded value, which is not an object and so
// becomes {}. Callers can look up or assign a label without checking the text first.
nlohmann::json parse(const std::string& text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  return doc.is_object() ? doc : nlohmann::json::object();
}

// A float such as 800.0 is not an integer here and fails. The upper bound lets `entry_in` read the
// value as an int without loss.
bool positive_int(const nlohmann::json& v) {
  return v.is_number_integer() && v.get<long long>() > 0 && v.get<long long>() <= INT32_MAX;
}

// A value outside the int range reads as 0 and is not cut down to fit: 3000000000 gives 0.
int int_or_zero(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return 0;
  const long long v = it->get<long long>();
  return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
}

}  // namespace

std::optional<Entry> entry_in(const std::string& text, const std::string& label) {
  const auto doc = parse(text);
  auto it = doc.find(label);
  if (it == doc.end() || !it->is_object()) return std::nullopt;
  const auto& e = *it;
  // `contains` has to come before each [] because looking up an absent key on a const JSON object
  // is undefined.
  if (!e.contains("width") || !e.contains("height") || !positive_int(e["width"]) ||
      !positive_int(e["height"])) {
    return std::nullopt;
  }
  Entry out;
  out.width = e["width"].get<int>();
  out.height = e["height"].get<int>();
  out.x = int_or_zero(e, "x");
  out.y = int_or_zero(e, "y");
  out.maximized =
      e.contains("maximized") && e["maximized"].is_boolean() && e["maximized"].get<bool>();
  return out;
}

// The label's whole entry is replaced, so any other keys it held are dropped.
std::string with_entry(const std::string& text, const std::string& label, const Entry& entry) {
  auto doc = parse(text);
  doc[label] = {{"x", entry.x},
                {"y", entry.y},
                {"width", entry.width},
                {"height", entry.height},
                {"maximized", entry.maximized}};
  return doc.dump(2) + "\n";
}

std::optional<std::filesystem::path> file_path(const std::string& identifier) {
  auto config = framework::config_dir();
  // An empty identifier would put the file straight into the shared configuration folder.
  if (!config || identifier.empty()) return std::nullopt;
  return *config / identifier / kFileName;
}

// `read` and `save` hold mu_ when they call this. Locking it here as well would deadlock, as
// std::mutex is not recursive.
std::string Store::text() const {
  // Read on the main thread while a window is built: a FIFO in the file's place, or a file
  // far past what any number of windows writes, reads as no file.
  auto text = common::read_regular(path_, kMaxFileBytes);
  return text ? std::move(text).value() : std::string();
}

std::optional<Entry> Store::read(const std::string& label) const {
  std::scoped_lock lock(mu_);
  return entry_in(text(), label);
}

common::Result<void, std::string> Store::save(const std::string& label, const Entry& entry) {
  std::scoped_lock lock(mu_);
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) return common::err("create " + path_.parent_path().string() + ": " + ec.message());
  // The old text is read under the same lock as the write, so two saves through one Store cannot
  // lose each other's entry.
  return framework::write_file_atomic(path_, with_entry(text(), label, entry));
}

}  // namespace windows::window_state
