// Path rules of the data root, compared as text so links never decide containment.
#include "plugins/nivora-db/root/data_root.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "plugins/nivora-db/root/private_files.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

// Only the letters A to Z are folded, so bytes outside ASCII must match exactly and the locale has
// no say in the result.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Compares whole components between slashes: "/a/../b" is caught, while "/a..b" passes because
// ".." is only part of a longer name there.
bool has_parent_component(const fs::path& path) {
  const std::string& text = path.native();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// A ".." is kept as a component, since dropping or resolving it would change which folder the text
// names. "/data//root/." gives "data" and "root".
std::vector<std::string> path_components(const fs::path& path) {
  std::vector<std::string> out;
  const std::string& text = path.native();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    if (!part.empty() && part != ".") out.push_back(std::move(part));
    start = end + 1;
  }
  return out;
}

// The result starts with "/" even when the components came from a relative path; an empty list
// gives the root folder "/".
fs::path join_components(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& part : components) {
    text += '/';
    text += part;
  }
  return fs::path(text.empty() ? "/" : text);
}

DbResult<DataRoot> DataRoot::make(fs::path path) {
  if (!path.is_absolute()) {
    return DbError::make(ErrorCode::invalid_argument, "the data root must be absolute");
  }
  if (is_legacy_path(path)) {
    return DbError::make(ErrorCode::outside_scope, std::string(kLegacyMessage));
  }
  return DataRoot(std::move(path));
}

DbResult<void> DataRoot::ensure() const {
  return ensure_private_dir(path_, "create the data root");
}

// The name is checked before the join because joining a path with an absolute one discards the
// left side, so "/x.db" would replace the root.
DbResult<fs::path> DataRoot::db_file(std::string_view name) const {
  if (auto checked = check_file_name(name); !checked) return std::move(checked).error();
  return path_ / fs::path(std::string(name));
}

DbResult<void> check_file_name(std::string_view name) {
  const auto refuse = [] {
    return DbError::make(ErrorCode::invalid_argument, "a bare file name is required");
  };
  // These two names hold no refused character, so the loop below would let them through.
  if (name.empty() || name == "." || name == "..") return refuse();
  // Walks by character, not by byte: 0x85 is a legitimate second byte in the Arabic letter D9 85,
  // but C2 85 decodes to the control character U+0085 and is refused.
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t len = utf8::sequence_length(name, pos);
    if (len == 0) {
      // Invalid bytes stand for U+FFFD, which is allowed.
      ++pos;
      continue;
    }
    const char32_t cp = utf8::decode_at(name, pos);
    if (cp == U'/' || cp == U'\\' || cp == U':' || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      return refuse();
    }
    pos += len;
  }
  return {};
}

bool is_legacy_path(const fs::path& path) {
  const std::vector<std::string> parts = path_components(path);
  return std::any_of(parts.begin(), parts.end(), [](const std::string& part) {
    return part != ".." && ascii_iequal(utf8::lossy(part), kLegacyAppId);
  });
}

bool is_inside(const fs::path& path, const fs::path& base) {
  // Must come before the comparison, as path_components keeps ".." and "/data/root/../x" would
  // otherwise match the base "/data/root".
  if (!path.is_absolute() || has_parent_component(path)) return false;
  const std::vector<std::string> parts = path_components(path);
  const std::vector<std::string> base_parts = path_components(base);
  // Requiring more components than the base refuses the base itself and also keeps std::equal from
  // reading past the end of parts.
  if (parts.size() <= base_parts.size()) return false;
  return std::equal(base_parts.begin(), base_parts.end(), parts.begin());
}

}  // namespace nivora_db
